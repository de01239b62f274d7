// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening a link, folder or mail with the desktop's opener (xdg-open): started with posix_spawn and
// the target as its one argument, never through a shell, so no character of the target is taken as
// syntax.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tavn::settings_platform {

// Waits the given time; tests inject one that does not sleep.
using OpenerSleeper = std::function<void(std::chrono::milliseconds)>;

struct OpenerRun {
  std::string program = "xdg-open";  // found through PATH
  std::chrono::milliseconds wait_limit{2000};
  std::chrono::milliseconds poll_step{20};
  OpenerSleeper sleep;  // none: the thread sleeps
};

// True only when the opener was started and exited with status 0 within the wait limit; a missing
// opener, a failed spawn, a non-zero status, a signal or no exit in time are false. An opener still
// running at the limit is left to finish and reaped by a thread of its own.
bool run_opener(std::string_view target, const OpenerRun& run = {});

}  // namespace tavn::settings_platform
