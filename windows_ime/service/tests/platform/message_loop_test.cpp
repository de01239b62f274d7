// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/message_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Drives the message loop with real threads and checks how windows, queues and senders behave
// together. A window belongs to the thread that created it, and its procedure runs there, for
// posted messages as the loop takes them from the queue. WindowThread supplies such an owner, and
// RecordingProcedure notes what reached it. Tests usually post kQuit to end the loop and join the
// owner before they read the results. Several checks rest on timing, so the sleeps and limits
// belong together.
constexpr std::uint32_t kRecord = 0x8001;
constexpr std::uint32_t kQuit = 0x8002;
constexpr std::uint32_t kBusy = 0x8003;  // wparam: milliseconds the procedure sleeps

// Cuts to whole milliseconds, so 1100.9 ms counts as 1100.
std::int64_t elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// A thread that makes a window with the given procedure, hands its handle over and then does what
// it is told (by default: runs its message loop).
class WindowThread {
 public:
  using Body = std::function<void(WindowHandle)>;

  explicit WindowThread(WindowProcedure procedure, Body body = [](WindowHandle) { (void)run_message_loop(); }) {
    std::promise<WindowHandle> made;
    auto handle = made.get_future();
    // The window must be created inside the new thread, since the creating thread becomes its
    // owner.
    thread_ = std::thread([&made, procedure = std::move(procedure), body = std::move(body)]() mutable {
      const WindowHandle window = create_window(std::move(procedure));
      made.set_value(window);
      body(window);
    });
    // Blocks until the thread has made its window, so window() is usable as soon as the
    // constructor returns.
    window_ = handle.get();
  }
  ~WindowThread() {
    // Does not end the loop itself: without a kQuit posted earlier this join would wait for ever.
    // The check allows for tests that have already called join().
    if (thread_.joinable()) thread_.join();
  }

  WindowHandle window() const { return window_; }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
  WindowHandle window_;
};

// Quits on kQuit, sleeps on kBusy, records everything else.
struct RecordingProcedure {
  // Guards seen, which the owner thread fills while the test thread may read it.
  std::mutex mutex;
  // One entry for each recorded message: message, wparam, lparam.
  std::vector<std::array<std::int64_t, 3>> seen;

  WindowProcedure procedure() {
    // Holds a pointer to this object, which therefore has to outlive the window. Tests declare the
    // recorder before the WindowThread.
    return [this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) -> std::intptr_t {
      if (message == kQuit) {
        post_quit_message(static_cast<int>(wparam));
        return 0;
      }
      if (message == kBusy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wparam));
        return 0;
      }
      std::lock_guard lock(mutex);
      seen.push_back({message, static_cast<std::int64_t>(wparam), lparam});
      // The sum gives senders a result they can check: 40 and 2 come back as 42.
      return static_cast<std::intptr_t>(wparam) + lparam;
    };
  }
  // Returns a copy made under the lock, so the caller can look through it without holding the
  // mutex.
  std::vector<std::array<std::int64_t, 3>> taken() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

TEST(MessageLoop, PostsFromEightThreadsAllArriveInOrderPerPoster) {
  constexpr int kPosters = 8;
  constexpr int kPerPoster = 10'000;
  // The serial expected next from each poster. This, in_order and arrived are touched only by the
  // owner thread and read after it is joined, so they need no lock.
  std::array<std::int64_t, kPosters> next{};
  bool in_order = true;
  int arrived = 0;
  WindowThread owner([&](std::uint32_t message, std::uintptr_t poster, std::intptr_t serial) -> std::intptr_t {
    if (message == kQuit) {
      post_quit_message(0);
      return 0;
    }
    // Order is promised for each poster alone; messages of different posters may mix freely.
    if (serial != next.at(poster)) in_order = false;
    next.at(poster) = serial + 1;
    ++arrived;
    return 0;
  });
  // Atomic because, unlike the counters above, it is raised by eight threads.
  std::atomic<int> refused{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPerPoster; ++i) {
        if (!post_message(owner.window(), kRecord, static_cast<std::uintptr_t>(p), i)) ++refused;
      }
    });
  }
  // All posts must be queued before kQuit, so that the 80,000 messages stand ahead of it.
  for (auto& poster : posters) poster.join();
  ASSERT_TRUE(post_message(owner.window(), kQuit, 0, 0));
  owner.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(arrived, kPosters * kPerPoster);
  EXPECT_TRUE(in_order);
  for (const std::int64_t count : next) EXPECT_EQ(count, kPerPoster);
}

TEST(MessageLoop, SendReturnsTheProcedureResultFromAnotherThreadAndFromTheOwner) {
  RecordingProcedure recorder;
  WindowThread owner(recorder.procedure());
  const auto answer = send_message_timeout(owner.window(), kRecord, 40, 2, 1000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, 42);
  ASSERT_TRUE(post_message(owner.window(), kQuit, 0, 0));
  owner.join();

  // On the owning thread the procedure runs at once, without a loop.
  bool ran = false;
  const WindowHandle own = create_window([&](std::uint32_t, std::uintptr_t wparam, std::intptr_t) -> std::intptr_t {
    ran = true;
    return static_cast<std::intptr_t>(wparam) * 2;
  });
  // Even a timeout of 0 ms gives an answer, because the call goes straight to the procedure and
  // waits for no other thread.
  const auto direct = send_message_timeout(own, kRecord, 21, 0, 0ms);
  EXPECT_TRUE(ran);
  ASSERT_TRUE(direct);
  EXPECT_EQ(*direct, 42);
  EXPECT_TRUE(destroy_window(own));
}

TEST(MessageLoop, SendToAThreadAsleepTimesOutAndIsNeverRunLater) {
  RecordingProcedure recorder;
  WindowThread owner(recorder.procedure(), [](WindowHandle window) {
    // Three seconds is well past the sender's one second, so the send gives up long before the
    // loop starts.
    std::this_thread::sleep_for(3s);
    (void)post_message(window, kQuit, 0, 0);
    (void)run_message_loop();
  });
  const auto started = Clock::now();
  const auto answer = send_message_timeout(owner.window(), kRecord, 1, 1, 1000ms);
  const std::int64_t waited = elapsed_ms(started);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), SendFailure::TimedOut);
  EXPECT_GE(waited, 1000);
  // The wait may overrun its limit by at most 100 ms.
  EXPECT_LE(waited, 1100);
  // Joining first lets the loop run to its end; checked earlier, the empty record would prove
  // nothing.
  owner.join();
  // The withdrawn message did not run once the thread woke up.
  EXPECT_TRUE(recorder.taken().empty());
}

TEST(MessageLoop, APendingSendFailsAtOnceWhenItsWindowOrThreadGoes) {
  struct Case {
    const char* name;
    std::function<void(WindowHandle)> owner_body;
  };
  const Case cases[] = {
      {"window destroyed while its thread lives on",
       [](WindowHandle window) {
         // Gives the test thread time to have its send pending before the window goes.
         std::this_thread::sleep_for(300ms);
         EXPECT_TRUE(destroy_window(window));
         // Keeps the thread alive to about 2300 ms, beyond the 1500 ms allowed below, so the early
         // failure must come from the destroyed window and not from the ending thread.
         std::this_thread::sleep_for(2s);
       }},
      {"thread ends without running its loop", [](WindowHandle) { std::this_thread::sleep_for(300ms); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcedure recorder;
    WindowThread owner(recorder.procedure(), c.owner_body);
    const auto started = Clock::now();
    const auto answer = send_message_timeout(owner.window(), kRecord, 0, 0, 5000ms);
    const std::int64_t waited = elapsed_ms(started);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), SendFailure::WindowGone);
    // Far below the timeout of 5000 ms: the sender is woken and does not wait it out.
    EXPECT_LT(waited, 1500);
    owner.join();
  }
}

TEST(MessageLoop, AGoneWindowTakesNoMessagesAndHasNoOwner) {
  RecordingProcedure recorder;
  const WindowHandle window = create_window(recorder.procedure());
  // While the window lives, its owner is this very process; after the destruction there is no
  // owner at all.
  EXPECT_EQ(window_owner_process(window), static_cast<std::int64_t>(getpid()));
  ASSERT_TRUE(post_message(window, kRecord, 1, 0));
  ASSERT_TRUE(destroy_window(window));

  EXPECT_EQ(window_owner_process(window), std::nullopt);
  EXPECT_FALSE(post_message(window, kRecord, 2, 0));
  const auto answer = send_message_timeout(window, kRecord, 3, 0, 100ms);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), SendFailure::WindowGone);
  EXPECT_FALSE(destroy_window(window));
  // What was posted before the window went is dropped with it.
  EXPECT_EQ(process_queued_messages(), 0u);
  EXPECT_TRUE(recorder.taken().empty());
  // A new window never takes over the old handle.
  const WindowHandle next = create_window(recorder.procedure());
  EXPECT_NE(next, window);
  EXPECT_FALSE(post_message(window, kRecord, 4, 0));
  EXPECT_TRUE(destroy_window(next));
  // A default-made handle names no window and is refused like a gone one.
  EXPECT_FALSE(post_message(WindowHandle{}, kRecord, 0, 0));

  // The windows of a thread that has ended.
  WindowThread ended(recorder.procedure(), [](WindowHandle) {});
  ended.join();
  EXPECT_EQ(window_owner_process(ended.window()), std::nullopt);
  EXPECT_FALSE(post_message(ended.window(), kRecord, 5, 0));
}

TEST(MessageLoop, OnlyTheOwningThreadDestroysAWindow) {
  RecordingProcedure recorder;
  WindowThread owner(recorder.procedure());
  // The call comes from the test thread, not the owner, so it fails and leaves the window in
  // place.
  EXPECT_FALSE(destroy_window(owner.window()));
  EXPECT_TRUE(window_owner_process(owner.window()));
  ASSERT_TRUE(post_message(owner.window(), kQuit, 0, 0));
  owner.join();
}

TEST(MessageLoop, SentMessagesRunBeforePostedOnes) {
  RecordingProcedure recorder;
  WindowThread owner(recorder.procedure());
  // The owner is busy while two posts and then a send wait in its queue.
  ASSERT_TRUE(post_message(owner.window(), kBusy, 500, 0));
  // Lets the owner take kBusy from the queue and fall asleep in it, so that the next three
  // messages wait together.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(post_message(owner.window(), kRecord, 1, 0));
  ASSERT_TRUE(post_message(owner.window(), kRecord, 2, 0));
  std::thread sender([&] { EXPECT_TRUE(send_message_timeout(owner.window(), kRecord, 3, 0, 5000ms)); });
  // The sender returns only after its message ran or failed, so kQuit cannot overtake it.
  sender.join();
  ASSERT_TRUE(post_message(owner.window(), kQuit, 0, 0));
  owner.join();
  const auto seen = recorder.taken();
  ASSERT_EQ(seen.size(), 3u);
  // Index 1 is the wparam. The message sent last, 3, ran first, and the posts 1 and 2 followed in
  // their own order.
  EXPECT_EQ(seen[0][1], 3);
  EXPECT_EQ(seen[1][1], 1);
  EXPECT_EQ(seen[2][1], 2);
}

TEST(MessageLoop, TheLoopReturnsTheQuitCodeAfterWhatWasQueued) {
  RecordingProcedure recorder;
  const WindowHandle window = create_window(recorder.procedure());
  ASSERT_TRUE(post_message(window, kRecord, 1, 0));
  ASSERT_TRUE(post_message(window, kQuit, 7, 0));
  ASSERT_TRUE(post_message(window, kRecord, 2, 0));
  EXPECT_EQ(run_message_loop(), 7);
  // The second record was posted after kQuit and still ran: the quit takes effect only once the
  // queue is empty.
  EXPECT_EQ(recorder.taken().size(), 2u);

  // Processing what is queued leaves a quit for the loop.
  ASSERT_TRUE(post_message(window, kQuit, 9, 0));
  // The one message counted is kQuit itself. The quit it asks for is not counted by the next call
  // and stays pending until run_message_loop returns 9.
  EXPECT_EQ(process_queued_messages(), 1u);
  EXPECT_EQ(process_queued_messages(), 0u);
  EXPECT_EQ(run_message_loop(), 9);
  EXPECT_TRUE(destroy_window(window));
}

TEST(MessageLoop, AProcedureThatThrowsFailsItsSenderAtOnce) {
  // The exception leaves the procedure through run_message_loop on the owner thread, where the
  // body catches it. The sender gets WindowGone instead of the exception.
  WindowThread owner(
      [](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { throw std::runtime_error("fault"); },
      [](WindowHandle) { EXPECT_THROW((void)run_message_loop(), std::runtime_error); });
  const auto started = Clock::now();
  const auto answer = send_message_timeout(owner.window(), kRecord, 0, 0, 5000ms);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), SendFailure::WindowGone);
  EXPECT_LT(elapsed_ms(started), 1000);
  owner.join();
}

}  // namespace
}  // namespace tavn
