// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window came to the front: which application window the user came from, and fresh
// offline recognition status when the user comes back to its page.
#include <optional>

#include "platform/window_system/message_loop.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// WM_ACTIVATE with activation and the window that lost it. A previous window that is no target
// (a popup of ours, a window of the same application losing its focus) keeps the application
// remembered when that is the same top-level window; any other none forgets it. True when the
// offline recognition page was brought up to date (the caller repaints).
bool on_window_activated(SettingsWindowState& state, std::optional<WindowHandle> previous);

}  // namespace tavn::settings_window
