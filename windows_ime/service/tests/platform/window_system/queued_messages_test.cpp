// SPDX-License-Identifier: Apache-2.0
// Running what is queued without waiting, with the program's own loop step before dispatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn {
namespace {

// Posts two messages to a window and runs the queue with a step that claims one of them, comparing
// what the step was offered with what the window procedure heard. The test runs on a thread of its
// own, so the queue and the thread-local list start empty.
constexpr std::uint32_t kTaken = 0x8201;
constexpr std::uint32_t kLeft = 0x8202;

thread_local std::vector<std::uint32_t> heard;

TEST(QueuedMessages, AMessageTheLoopStepTakesIsNotDispatchedAndTheRestAre) {
  std::thread thread([] {
    const WindowHandle window = create_window([](std::uint32_t message, std::uintptr_t, std::intptr_t) {
      heard.push_back(message);
      return std::intptr_t{0};
    });
    ASSERT_TRUE(post_message(window, kTaken, 0, 0));
    ASSERT_TRUE(post_message(window, kLeft, 0, 0));
    std::vector<std::uint32_t> offered;
    const std::size_t ran = process_queued_messages([&](const WindowMessage& message) {
      offered.push_back(message.message);
      // Returning true claims the message and keeps it from the window.
      return message.message == kTaken;
    });
    // The claimed message counts as run too, hence 2 although the window hears one.
    EXPECT_EQ(ran, 2U);
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{kTaken, kLeft}));
    EXPECT_EQ(heard, std::vector<std::uint32_t>{kLeft});

    // Without a step every message is dispatched.
    heard.clear();
    ASSERT_TRUE(post_message(window, kTaken, 0, 0));
    EXPECT_EQ(process_queued_messages(), 1U);
    EXPECT_EQ(heard, std::vector<std::uint32_t>{kTaken});
    (void)destroy_window(window);
  });
  thread.join();
}

}  // namespace
}  // namespace tavn
