// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's one window, run on the calling thread: the class registered, the window
// created at its first size, the UI watchdog started, the window made a drop target, shown and
// marked findable, then its message loop until WM_QUIT.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn::settings_window {

struct WindowRunError {
  HResult code = kEFail;
  std::string text;  // "<strerror> (os error N)", or the system's text of an OLE failure
  friend bool operator==(const WindowRunError&, const WindowRunError&) = default;
};

// Runs once the window is shown and marked, before its loop: what must hear the window from
// outside (later starts, the service) opens there and lives until the loop ends.
using WindowReady = std::function<void(WindowHandle)>;

// Success only when the loop ended with WM_QUIT; otherwise the first call that failed. marker is
// the window's user data, set once the window is shown, by which a second start finds it.
std::expected<void, WindowRunError> run_settings_window(std::optional<std::string> target, std::uint64_t marker,
                                                        const WindowReady& ready = {});

// The loop alone, on the windows of this thread: the keys the window takes before its procedure
// (Esc closing an open sheet), everything else translated and dispatched. A GetMessageW failure
// ends it with that failure.
std::expected<void, WindowRunError> run_settings_loop(WindowHandle main_window);

// The loop's own step before a message reaches the procedure: Ctrl+A in a field, keyboard
// navigation and Esc over a sheet. True when it took the message, which is then not dispatched.
bool settings_loop_takes(WindowHandle main_window, const WindowMessage& message);

}  // namespace tavn::settings_window
