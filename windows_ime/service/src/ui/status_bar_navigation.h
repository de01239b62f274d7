// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keyboard navigation of the status bar without taking the focus from the application: while it
// runs, low-level keyboard and mouse hooks on the UI thread swallow the navigation keys and hand
// them to the bar as messages, and end navigation on any other key, a modifier, a change of the
// foreground window or a click outside the bar. The hooks run for every key of every application,
// so they read only their thread's own record and the key state, and post instead of working.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/status_bar_painter.h"

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_types.h"
#include "shared_state/ui_handle.h"

namespace tavn {

// WM_APP+170: focus by command index; +172: a navigation key (wParam the key, lParam 1 with Shift);
// +173: end navigation.
inline constexpr std::uint32_t kStatusBarFocusMessage = kWmApp + 170;
inline constexpr std::uint32_t kStatusBarNavKeyMessage = kWmApp + 172;
inline constexpr std::uint32_t kStatusBarNavEndMessage = kWmApp + 173;

// The navigation keys: Tab, Enter, Esc, Space, End, Home and the arrows.
bool is_navigation_key(std::uint32_t virtual_key);
// Enter, Esc and Space act when released, the others when pressed.
bool acts_on_release(std::uint32_t virtual_key);

// What the hooks know while navigation runs; one per UI thread.
struct NavHookState {
  bool initialized = false;
  WindowRect rect;                         // the bar, screen pixels
  std::optional<WindowHandle> bar_window;  // none while no navigation runs
  std::optional<WindowHandle> foreground;  // the foreground window when navigation started
  std::optional<std::uint64_t> session;    // the current input session then
};

// The bar that owns the installed hooks, its shared UI state and the two hooks.
struct NavHookOwner {
  std::optional<WindowHandle> bar;
  std::shared_ptr<UiHandle> ui;
  HookHandle keyboard;
  HookHandle mouse;
};

NavHookState& nav_hook_state();
NavHookOwner& nav_hook_owner();

// Installs the keyboard hook and then the mouse hook; when the second cannot be, the first is
// removed again. On success the hook state and the owner slot are filled; on failure the
// system's error text is answered and nothing is installed.
std::optional<std::string> install_nav_hooks(WindowHandle bar, std::shared_ptr<UiHandle> ui, const WindowRect& rect,
                                             std::optional<std::uint64_t> session);
// When they belong to this bar: clears the hook state and the owner slot and unhooks both hooks
// (failures ignored). Answers whether it did.
bool remove_nav_hooks_of(WindowHandle bar);
// The bar's rectangle after each of its repaints.
void set_nav_hook_rect(const WindowRect& rect);

// The WH_KEYBOARD_LL and WH_MOUSE_LL procedures.
std::intptr_t nav_keyboard_hook(int code, std::uintptr_t message, std::intptr_t event);
std::intptr_t nav_mouse_hook(int code, std::uintptr_t message, std::intptr_t event);

// Where a navigation key other than Enter, Esc and Space moves the focus among the items ordered
// by their left edge: Tab, Right and Down to the next, Shift+Tab, Left and Up to the previous
// (both wrapping), Home and End to the ends; from the first item when the focused one is not on
// the bar. Nothing for a bar without items.
std::optional<StatusItemKind> next_nav_item(const std::vector<StatusItem>& items, std::uint8_t focus_item,
                                            std::uint32_t virtual_key, bool shift);

// Records that the bar used this session's Shift press, so that its release is not taken as a tap
// that switches to English; skipped when the lock was left broken.
void mark_shift_consumed(UiHandle& ui, std::uint64_t session);

}  // namespace tavn
