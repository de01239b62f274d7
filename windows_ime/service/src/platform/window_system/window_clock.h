// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window system's time: timers, message times, double-click and hover delays all read it.
// Programs run on the steady clock; a test sets a manual clock and moves it, so no test sleeps.
#include <cstdint>

namespace tavn {

// Milliseconds.
std::uint64_t window_clock_now();

// From now on the clock stands at start until advanced.
void use_manual_window_clock(std::uint64_t start = 1000);
// Moves the manual clock on and wakes every message loop, so timers that came due fire.
void advance_window_clock(std::uint64_t ms);
void use_steady_window_clock();
bool window_clock_is_manual();

}  // namespace tavn
