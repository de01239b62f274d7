// SPDX-License-Identifier: Apache-2.0
#pragma once
// The status bar's keyboard navigation as the bar's window drives it: a focus that walks over the
// buttons while the application keeps the keyboard, started by a screen reader's focus request or
// after the language menu, and ended by the hooks, the mouse, a drag, the menu or hiding.
#include <cstdint>

#include "ui/status_bar_state.h"

namespace tavn {

// Followed by the system's error.
inline constexpr std::string_view kNavigationStartFailedWarning = "状态栏键盘导航启动失败：";

// Nothing while the bar is hidden. Widens the bar at once, focuses the item (the first one when
// the bar lacks it), installs the hooks when they are not, and tells screen readers the focus.
void start_keyboard_navigation(StatusBarState& state, std::uint8_t item);
// Hooks removed, no focus, repainted.
void end_keyboard_navigation(StatusBarState& state);
// The hooks of this bar, when it has them; failures ignored.
void remove_nav_hooks(StatusBarState& state);

// WM_APP+170: focus the item of a command index; any other index focuses the first item.
void focus_status_bar_command(StatusBarState& state, std::uintptr_t index);
// WM_APP+171: click the item of a command index; any other index does nothing.
void invoke_status_bar_command(StatusBarState& state, std::uintptr_t index);
// WM_APP+172: a navigation key the hook passed on, while navigation runs.
void status_bar_navigation_key(StatusBarState& state, std::uint32_t virtual_key, bool shift);

}  // namespace tavn
