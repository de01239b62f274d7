// SPDX-License-Identifier: Apache-2.0
#pragma once
// The watchdog of the UI thread, the body of tavn-ui-watchdog: once a second it asks whether the
// thread that owns the watched window still answers a message, and turns each hang into one crash
// record. It repairs nothing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr std::chrono::milliseconds kWatchdogPeriod{1000};
inline constexpr std::chrono::milliseconds kWatchdogProbeTimeout{1000};
// A failed probe is a hang only when it took this long, in whole milliseconds: a quicker failure
// means the window went meanwhile, a longer one a machine that slept.
inline constexpr std::uint64_t kHangShortestMs = 950;
inline constexpr std::uint64_t kHangLongestMs = 2499;
inline constexpr std::string_view kWatchdogSummary = "主线程无响应";
// Fixed, whatever was measured.
inline constexpr std::string_view kWatchdogDetail = "observed_ms=1000";

// What the loop does to the world; the real ones by default, scripted in tests.
struct UiWatchdogHooks {
  std::function<void(std::chrono::milliseconds)> sleep;
  // Whether the window still belongs to this process.
  std::function<bool(WindowHandle)> window_is_ours;
  // Sends the probe and waits for it; true when the window's thread answered.
  std::function<bool(WindowHandle)> probe;
  // A clock that never goes back, in nanoseconds.
  std::function<std::uint64_t()> monotonic_ns;
};

// Sleep, the process owner of the window, WM_NULL sent with the probe's time-out, the monotonic clock.
UiWatchdogHooks real_ui_watchdog_hooks();

// Runs until the window no longer belongs to this process.
void ui_watchdog_loop(WindowHandle window, const UiWatchdogHooks& hooks = real_ui_watchdog_hooks());

// Starts tavn-ui-watchdog on the window; false when the system refused the thread.
bool start_ui_watchdog(WindowHandle window, UiWatchdogHooks hooks = real_ui_watchdog_hooks());

}  // namespace tavn
