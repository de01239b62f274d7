// SPDX-License-Identifier: Apache-2.0
#pragma once
// SetTimer and KillTimer: per-window timers on the window clock. A due timer gives its window
// WM_TIMER (wparam the id) when the thread has nothing else to do, and one overdue timer gives one
// message, never a backlog, as Win32 coalesces them. A timer of a destroyed window never fires.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"

namespace tavn {

// Setting an id again restarts it with the new interval. False for a window of another thread or
// a gone one. Win32's floor of 10 ms holds.
bool set_timer(WindowHandle window, std::uintptr_t id, std::uint32_t interval_ms);
// False for a window of another thread, a gone one (ERROR_INVALID_WINDOW_HANDLE as the last error)
// and an id that is not set (the last error left as it was).
bool kill_timer(WindowHandle window, std::uintptr_t id);

// The interval a timer of the calling thread's window runs at; none when it is not set.
std::optional<std::uint32_t> timer_interval(WindowHandle window, std::uintptr_t id);

}  // namespace tavn
