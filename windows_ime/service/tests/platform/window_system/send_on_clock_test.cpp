// SPDX-License-Identifier: Apache-2.0
// SendMessageTimeoutW on the window clock: the time-out passes when the clock says so, and
// SMTO_ABORTIFHUNG gives up on a hung thread at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_types.h"

namespace tavn {
namespace {

// Moves the clock on by wparam and answers 7 once the test lets it (at once for lparam 0).
constexpr std::uint32_t kBusy = kWmUser + 1;
constexpr std::uint32_t kQuit = kWmUser + 2;

std::atomic<bool> let_answer{true};

// A window on its own thread running its messages.
struct LoopWindow {
  LoopWindow() {
    std::promise<WindowHandle> made;
    thread = std::thread([&made] {
      made.set_value(create_window([](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) -> std::intptr_t {
        if (message == kQuit) post_quit_message(0);
        if (message != kBusy) return 0;
        advance_window_clock(wparam);
        while (!let_answer) std::this_thread::yield();
        return 7;
      }));
      (void)run_message_loop();
    });
    window = made.get_future().get();
  }
  ~LoopWindow() {
    post_message(window, kQuit, 0, 0);
    thread.join();
  }
  WindowHandle window;
  std::thread thread;
};

class SendOnClockTest : public ::testing::Test {
 protected:
  void SetUp() override { use_manual_window_clock(); }
  void TearDown() override { use_steady_window_clock(); }
};

TEST_F(SendOnClockTest, AnswerWithinTheTimeOutOnTheClockIsRead) {
  LoopWindow w;
  const auto answer = send_message_timeout_on_clock(w.window, kBusy, 1499, 0, std::chrono::milliseconds(1500), {});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 7);
}

TEST_F(SendOnClockTest, ClockPassingTheTimeOutEndsTheWaitWithoutRealTime) {
  LoopWindow w;
  let_answer = false;
  const auto started = std::chrono::steady_clock::now();
  const auto answer = send_message_timeout_on_clock(w.window, kBusy, 1500, 0, std::chrono::milliseconds(1500), {});
  let_answer = true;
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), SendFailure::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
}

TEST_F(SendOnClockTest, GoneWindowFailsAtOnce) {
  WindowHandle gone;
  {
    LoopWindow w;
    gone = w.window;
  }
  const auto answer = send_message_timeout_on_clock(gone, kBusy, 0, 0, std::chrono::milliseconds(1500), {});
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), SendFailure::WindowGone);
}

TEST_F(SendOnClockTest, AbortIfHungGivesUpOnAThreadThatStoppedLookingAtItsQueue) {
  std::promise<WindowHandle> made;
  std::promise<void> end;
  std::thread stuck([&] {
    made.set_value(create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{1}; }));
    end.get_future().wait();
  });
  const WindowHandle window = made.get_future().get();
  advance_window_clock(kHungThreadMs - 1);
  // Not yet hung: the send is queued and waits; the clock then runs the time-out out.
  std::atomic<bool> returned{false};
  std::thread mover([&] {
    while (!returned) {
      advance_window_clock(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto waited = send_message_timeout_on_clock(window, kWmUser, 0, 0, std::chrono::milliseconds(1500),
                                                    SendTimeoutFlags{.abort_if_hung = true});
  returned = true;
  mover.join();
  ASSERT_FALSE(waited.has_value());
  EXPECT_EQ(waited.error(), SendFailure::TimedOut);
  // Now hung: no wait at all.
  const std::uint64_t before = window_clock_now();
  const auto hung = send_message_timeout_on_clock(window, kWmUser, 0, 0, std::chrono::milliseconds(1500),
                                                  SendTimeoutFlags{.abort_if_hung = true});
  ASSERT_FALSE(hung.has_value());
  EXPECT_EQ(hung.error(), SendFailure::TimedOut);
  EXPECT_EQ(window_clock_now(), before);
  end.set_value();
  stuck.join();
}

}  // namespace
}  // namespace tavn
