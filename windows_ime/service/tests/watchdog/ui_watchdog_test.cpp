// SPDX-License-Identifier: Apache-2.0
#include "watchdog/ui_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crash_slot/crash_slot.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kMs = 1'000'000;  // nanoseconds

// The detail is the same fixed text however long the hang was. The ASSERT leaves just this helper,
// so a caller goes on after a wrong count.
void expect_watchdog_records(const std::vector<CrashMessage>& records, std::size_t count) {
  ASSERT_EQ(records.size(), count);
  for (const CrashMessage& record : records) {
    EXPECT_EQ(record.kind, "watchdog");
    EXPECT_EQ(record.summary, "主线程无响应");
    EXPECT_EQ(record.detail, "observed_ms=1000");
  }
}

// One probe of a script: whether the window answered and how long the probe took on the clock.
struct Probe {
  bool answered;
  std::uint64_t took_ns;
};
// A healthy answer, which still moves the clock on by 2 ms.
Probe answer() { return {true, 2 * kMs}; }
Probe fail_after(std::uint64_t ns) { return {false, ns}; }

// Hooks that play the probes in order on a clock of their own; the window is ours while probes remain.
struct ScriptedWatchdog {
  std::vector<Probe> probes;
  // The index of the next probe. Once it reaches the end, window_is_ours turns false, which is how
  // a script stops the loop.
  std::size_t next = 0;
  std::uint64_t now = 5'000'000'000;  // any start
  std::vector<std::chrono::milliseconds> sleeps;

  // The hooks point back at this object, so it must outlive the loop that uses them.
  UiWatchdogHooks hooks() {
    return {
        .sleep =
            [this](std::chrono::milliseconds duration) {
              sleeps.push_back(duration);
              // Moves the scripted clock instead of waiting, so hours of watching would cost no
              // real time.
              now += static_cast<std::uint64_t>(duration.count()) * kMs;
            },
        .window_is_ours = [this](WindowHandle) { return next < probes.size(); },
        .probe =
            [this](WindowHandle) {
              const Probe probe = probes.at(next++);
              // The hook returns just whether the window answered. The loop can learn the length
              // of a probe only by reading the clock before and after it.
              now += probe.took_ns;
              return probe.answered;
            },
        .monotonic_ns = [this] { return now; },
    };
  }
};

// Throws away records left by earlier tests, plays the script to its end, and returns the records
// it caused.
std::vector<CrashMessage> run_script(std::vector<Probe> probes) {
  (void)testdata::take_crash_messages();
  ScriptedWatchdog script;
  script.probes = std::move(probes);
  // The handle is a dummy, since the scripted hooks ignore it.
  ui_watchdog_loop(WindowHandle{1}, script.hooks());
  EXPECT_EQ(script.next, script.probes.size());
  // One sleep of a second before every look at the window, the last one finding it gone.
  EXPECT_EQ(script.sleeps, std::vector<std::chrono::milliseconds>(script.probes.size() + 1, 1000ms));
  return testdata::take_crash_messages();
}

// A failed probe counts as a hang from 950 up to 2499 whole milliseconds, fractions dropped. One
// nanosecond short of 950 ms reads as 949 and is no hang, while one short of 2500 ms reads as 2499
// and still is.
TEST(UiWatchdog, AFailedProbeIsAHangOnlyWithinTheHangWindow) {
  struct Case {
    std::uint64_t took_ns;
    std::size_t records;
  };
  const Case cases[] = {
      {949 * kMs, 0},
      {950 * kMs - 1, 0},  // 949 whole milliseconds
      {950 * kMs, 1},
      {1800 * kMs, 1},     // the detail stays observed_ms=1000
      {2499 * kMs, 1},
      {2500 * kMs - 1, 1},  // 2,499 whole milliseconds
      {2500 * kMs, 0},
      {3 * kMs, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.took_ns << " ns");
    expect_watchdog_records(run_script({fail_after(c.took_ns)}), c.records);
  }
}

// The record is written at the first failure in the window, and then no more until a probe is
// answered. Two failures, an answer and two failures thus give two records. A failure of 3 ms
// neither ends a hang nor starts one, so the 1000 ms failure after it is judged by what came
// before.
TEST(UiWatchdog, OneHangIsOneRecordUntilTheWindowAnswersAgain) {
  struct Case {
    const char* name;
    std::vector<Probe> probes;
    std::size_t records;
  };
  const Case cases[] = {
      {"healthy", {answer(), answer(), answer()}, 0},
      {"a hang of several failed probes", {fail_after(1000 * kMs), fail_after(1000 * kMs), fail_after(1000 * kMs)}, 1},
      {"an answer, then another hang",
       {fail_after(1000 * kMs), fail_after(1000 * kMs), answer(), fail_after(1000 * kMs), fail_after(1000 * kMs)},
       2},
      {"a quick failure during a hang does not end it",
       {fail_after(1000 * kMs), fail_after(3 * kMs), fail_after(1000 * kMs)},
       1},
      {"failures outside the window do not start a hang",
       {fail_after(3 * kMs), fail_after(2600 * kMs), fail_after(1000 * kMs)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_watchdog_records(run_script(c.probes), c.records);
  }
}

TEST(UiWatchdog, AWindowNotOursEndsTheLoopBeforeAnyProbe) {
  (void)testdata::take_crash_messages();
  const WindowHandle gone = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
  ASSERT_TRUE(destroy_window(gone));
  // The real check of the window is what is under test here. Sleep and probe are replaced below so
  // that they can be counted without waiting.
  UiWatchdogHooks hooks = real_ui_watchdog_hooks();
  std::size_t sleeps = 0;
  hooks.sleep = [&](std::chrono::milliseconds) { ++sleeps; };
  bool probed = false;
  hooks.probe = [&](WindowHandle) { return probed = true; };
  ui_watchdog_loop(gone, hooks);
  // The sleep comes before the look at the window, so even a window that is already gone costs
  // one.
  EXPECT_EQ(sleeps, 1u);
  EXPECT_FALSE(probed);
  EXPECT_TRUE(testdata::take_crash_messages().empty());
}

TEST(UiWatchdog, StartsOnItsNamedThread) {
  // The thread outlives the test: its hooks own all they use.
  auto name = std::make_shared<std::promise<std::string>>();
  auto named = name->get_future();
  // window_is_ours says yes once, so there is exactly one probe. A second would call set_value
  // again, which throws. The probe holds the promise through a shared pointer, so it stays valid
  // even if the test has given up waiting.
  const UiWatchdogHooks hooks{
      .sleep = [](std::chrono::milliseconds) {},
      .window_is_ours = [looked = 0](WindowHandle) mutable { return looked++ == 0; },
      .probe =
          [name](WindowHandle) {
            name->set_value(current_thread_name());
            return true;
          },
      .monotonic_ns = [] { return std::uint64_t{0}; },
  };
  ASSERT_TRUE(start_ui_watchdog(WindowHandle{1}, hooks));
  // The wait is bounded because get() would block for good if the thread never came to probe.
  ASSERT_EQ(named.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(named.get(), "tavn-ui-watchdog");
}

// Makes the window's handler sleep on the UI thread, which then answers no probe until it wakes.
constexpr std::uint32_t kHang = 0x8003;            // wparam: milliseconds
// The same sleep, after which the window is destroyed and the message loop told to quit.
constexpr std::uint32_t kHangThenDestroy = 0x8004;  // wparam: milliseconds

// A UI thread on the real message loop that counts the probes it answers, and the watchdog
// watching its window on a thread the test can wait for.
class WatchedUiThread {
 public:
  // The window is made on the thread that runs the loop, because a window's messages go to the
  // thread that created it. The promise brings the handle back, and the watchdog starts only when
  // window_ is set.
  WatchedUiThread() {
    std::promise<WindowHandle> made;
    auto handle = made.get_future();
    ui_ = std::thread([this, &made] {
      const WindowHandle window = create_window([this](std::uint32_t message, std::uintptr_t wparam,
                                                       std::intptr_t) -> std::intptr_t {
        // A probe reaches the window as this message, so the count is the number of probes
        // answered.
        if (message == kWmNull) ++answered_;
        if (message == kHang || message == kHangThenDestroy) std::this_thread::sleep_for(std::chrono::milliseconds(wparam));
        if (message == kHangThenDestroy) {
          // Noted before the window goes, so the measured time covers the destruction too.
          destroyed_at_ = Clock::now();
          (void)destroy_window(window_);
          post_quit_message(0);
        }
        return 0;
      });
      made.set_value(window);
      (void)run_message_loop();
    });
    window_ = handle.get();
    watchdog_ = std::thread([this] {
      ui_watchdog_loop(window_);
      watchdog_ended_at_ = Clock::now();
      watchdog_ended_ = true;
    });
  }
  // A watchdog still running means the window is still there, so it is destroyed on its own thread
  // with no hang first. That ends the loop and the watchdog, and both threads can be joined.
  // Destroying a std::thread that is still joinable would end the program.
  ~WatchedUiThread() {
    if (!watchdog_ended_) (void)post_message(window_, kHangThenDestroy, 0, 0);
    ui_.join();
    // A test may have joined it through join_watchdog, and joining twice is an error.
    if (watchdog_.joinable()) watchdog_.join();
  }

  // Waits until the watchdog has had more than `count` probes answered; false after the deadline.
  bool wait_for_answers_beyond(int count, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    while (answered_.load() <= count) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  int answered() const { return answered_.load(); }
  bool post(std::uint32_t message, std::uintptr_t wparam) { return post_message(window_, message, wparam, 0); }

  void join_watchdog() { watchdog_.join(); }
  // Call it after join_watchdog, when the end time has surely been written.
  std::chrono::milliseconds watchdog_end_after_destroy() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(watchdog_ended_at_ - destroyed_at_);
  }

 private:
  std::atomic<int> answered_{0};
  WindowHandle window_;
  Clock::time_point destroyed_at_;
  Clock::time_point watchdog_ended_at_;
  std::atomic<bool> watchdog_ended_{false};
  std::thread ui_;
  std::thread watchdog_;
};

TEST(UiWatchdog, EachFiveSecondHangOfTheUiThreadGivesOneRecord) {
  (void)testdata::take_crash_messages();
  WatchedUiThread ui;
  // One answer first shows that loop and watchdog are both running before the hang begins.
  ASSERT_TRUE(ui.wait_for_answers_beyond(0, 5s));
  std::vector<CrashMessage> records;
  for (std::size_t hang = 1; hang <= 2; ++hang) {
    SCOPED_TRACE(testing::Message() << "hang " << hang);
    const int before = ui.answered();
    ASSERT_TRUE(ui.post(kHang, 5000));
    // The first probe answered after the hang: the watchdog saw the whole of it.
    ASSERT_TRUE(ui.wait_for_answers_beyond(before, 9s));
    // Taking the messages empties the store, so they are gathered here. After the second hang the
    // list must hold two, one for each.
    for (CrashMessage& record : testdata::take_crash_messages()) records.push_back(std::move(record));
    expect_watchdog_records(records, hang);
  }
}

TEST(UiWatchdog, ADestroyedWindowEndsTheWatchdogWithinASecondWithoutARecord) {
  // Destroyed while the watchdog sleeps, and destroyed while a probe waits for the busy thread.
  for (const std::uintptr_t busy_ms : {0, 1500}) {
    SCOPED_TRACE(testing::Message() << "busy " << busy_ms << " ms");
    (void)testdata::take_crash_messages();
    WatchedUiThread ui;
    ASSERT_TRUE(ui.wait_for_answers_beyond(0, 5s));
    ASSERT_TRUE(ui.post(kHangThenDestroy, busy_ms));
    ui.join_watchdog();
    // The loop sleeps a second between looks at the window, so this limit leaves 200 ms for
    // everything else.
    EXPECT_LE(ui.watchdog_end_after_destroy(), 1200ms);
    EXPECT_TRUE(testdata::take_crash_messages().empty());
  }
}

}  // namespace
}  // namespace tavn
