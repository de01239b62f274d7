// SPDX-License-Identifier: Apache-2.0
// GetMessageTime: the time of the message a thread last took out of its queue.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <thread>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_clock.h"

namespace tavn {
namespace {

// Drives a manual clock while messages are posted, peeked, taken and sent, and checks which of
// these steps change the thread's message time. The clock starts at 5000 for each test and moves
// only when advanced, so the expected times are exact. Each body makes its window and takes its
// messages on the same fresh thread.
constexpr std::uint32_t kFirst = 0x8101;
constexpr std::uint32_t kSecond = 0x8102;
constexpr std::uint32_t kSent = 0x8103;

class MessageTime : public ::testing::Test {
 protected:
  void SetUp() override { use_manual_window_clock(5000); }
  void TearDown() override { use_steady_window_clock(); }
};

// Each test runs on a thread of its own: the time is the thread's, and a fresh thread has taken
// nothing yet.
template <typename Body>
void on_fresh_thread(Body body) {
  std::thread thread(body);
  // Waits for the body to finish, so the manual clock is still in place while it runs and TearDown
  // comes after.
  thread.join();
}

TEST_F(MessageTime, IsTheTimeOfTheLastMessageTakenOutOfTheQueue) {
  on_fresh_thread([] {
    EXPECT_EQ(message_time(), 0U) << "nothing taken yet";
    const WindowHandle window = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
    ASSERT_TRUE(post_message(window, kFirst, 0, 0));
    advance_window_clock(30);
    ASSERT_TRUE(post_message(window, kSecond, 0, 0));
    advance_window_clock(70);

    WindowMessage message;
    ASSERT_TRUE(peek_message(message, false));
    EXPECT_EQ(message.message, kFirst);
    EXPECT_EQ(message_time(), 0U) << "a peek that leaves the message in the queue takes nothing";

    ASSERT_TRUE(peek_message(message, true));
    EXPECT_EQ(message.message, kFirst);
    EXPECT_EQ(message_time(), 5000U) << "when it was posted, not when it was taken";

    ASSERT_TRUE(get_message(message));
    EXPECT_EQ(message.message, kSecond);
    // Posted at 5000 + 30, though the clock stands at 5100 when it is taken.
    EXPECT_EQ(message_time(), 5030U);

    (void)send_message(window, kSent, 0, 0);
    EXPECT_FALSE(peek_message(message, true));
    EXPECT_EQ(message_time(), 5030U) << "a send and an empty peek change nothing";
    (void)destroy_window(window);
  });
}

TEST_F(MessageTime, ASendFromAnotherThreadRunWhilePeekingLeavesItAlone) {
  on_fresh_thread([] {
    std::atomic<bool> heard{false};
    const WindowHandle window = create_window([&heard](std::uint32_t message, std::uintptr_t, std::intptr_t) {
      if (message == kSent) heard = true;
      return 0;
    });
    ASSERT_TRUE(post_message(window, kFirst, 0, 0));
    WindowMessage message;
    ASSERT_TRUE(get_message(message));
    ASSERT_EQ(message_time(), 5000U);
    advance_window_clock(500);

    // The send has to run on another thread: it waits for the window's thread to handle it, which
    // the peek loop below does. A deferred task would instead run on this thread, inside get().
    auto sent = std::async(std::launch::async, [window] { return send_message(window, kSent, 0, 0); });
    // The send runs inside a peek of this thread; nothing else is queued.
    while (!heard) (void)peek_message(message, true);
    sent.get();
    EXPECT_EQ(message_time(), 5000U);
    (void)destroy_window(window);
  });
}

TEST_F(MessageTime, AMessageMadeWhenTakenCarriesTheTimeItWasTaken) {
  on_fresh_thread([] {
    post_quit_message(0);
    advance_window_clock(250);
    WindowMessage message;
    EXPECT_FALSE(get_message(message));
    // The quit was requested at 5000 but taken at 5000 + 250, and the later time counts.
    EXPECT_EQ(message_time(), 5250U);
  });
}

}  // namespace
}  // namespace tavn
