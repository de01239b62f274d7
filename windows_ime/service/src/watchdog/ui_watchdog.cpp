// SPDX-License-Identifier: Apache-2.0
#include "watchdog/ui_watchdog.h"

#include <string>
#include <thread>
#include <utility>

#include "crash_report/crash_queue.h"
#include "crash_report/crash_record.h"
#include "ime_core/platform/process.h"
#include "platform/monotonic_clock.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;

bool within_hang_window(std::uint64_t elapsed_ms) {
  return elapsed_ms >= kHangShortestMs && elapsed_ms <= kHangLongestMs;
}

}  // namespace

UiWatchdogHooks real_ui_watchdog_hooks() {
  return {
      .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      .window_is_ours = [](WindowHandle window) { return window_owner_process(window) == current_process_id(); },
      .probe =
          [](WindowHandle window) { return send_message_timeout(window, kWmNull, 0, 0, kWatchdogProbeTimeout).has_value(); },
      .monotonic_ns = monotonic_nanoseconds,
  };
}

void ui_watchdog_loop(WindowHandle window, const UiWatchdogHooks& hooks) {
  // Set from a recorded hang until the window answers again, so that one hang is one record.
  bool hung = false;
  for (;;) {
    hooks.sleep(kWatchdogPeriod);
    if (!hooks.window_is_ours(window)) return;
    const std::uint64_t started = hooks.monotonic_ns();
    const bool answered = hooks.probe(window);
    const std::uint64_t ended = hooks.monotonic_ns();
    const std::uint64_t elapsed_ms = ended >= started ? (ended - started) / kNanosecondsPerMillisecond : 0;
    if (answered) {
      hung = false;
    } else if (!hung && within_hang_window(elapsed_ms)) {
      // A record the queue cannot take is lost; the hang counts as recorded all the same.
      queue_crash_record(kCrashKindWatchdog, std::string(kWatchdogSummary), std::string(kWatchdogDetail));
      hung = true;
    }
  }
}

bool start_ui_watchdog(WindowHandle window, UiWatchdogHooks hooks) {
  return start_named_thread("tavn-ui-watchdog",
                            [window, hooks = std::move(hooks)] { ui_watchdog_loop(window, hooks); });
}

}  // namespace tavn
