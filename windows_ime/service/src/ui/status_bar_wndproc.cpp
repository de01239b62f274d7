// SPDX-License-Identifier: Apache-2.0
// The status bar window's messages: pointer, drag, keyboard navigation, screen readers, and the
// system's changes, each handed to the part of the bar it concerns.
#include "platform/window_system/accessibility.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/ui_post.h"
#include "ui/status_bar.h"
#include "ui/status_bar_fade.h"
#include "ui/status_bar_keyboard.h"
#include "ui/status_bar_navigation.h"
#include "ui/status_bar_placement.h"
#include "ui/status_bar_pointer.h"

namespace tavn {
namespace {

// Routes each message of the status bar window to the helper for its concern, and answers the
// system directly where the return value is itself the decision. status_bar_wndproc recovers the
// state from the window's user data, and handle switches on the message with it. The hover, press
// and release helpers work in window-relative positions: non-client messages carry screen
// coordinates, from which state.x and state.y are subtracted, while client messages are used as
// they come. The subtraction relies on state.x and state.y matching the window, which is why a
// drag keeps them up to date in kWmMove.
float relative_x(const StatusBarState& state, std::intptr_t lparam) {
  return static_cast<float>(lparam_x(lparam) - state.x);
}
float relative_y(const StatusBarState& state, std::intptr_t lparam) {
  return static_cast<float>(lparam_y(lparam) - state.y);
}
float client_x(std::intptr_t lparam) { return static_cast<float>(lparam_x(lparam)); }
float client_y(std::intptr_t lparam) { return static_cast<float>(lparam_y(lparam)); }

// Calling the drag handle a caption makes the system run its own move loop for it, which is where
// the kWmEnterSizeMove, kWmMoving and kWmExitSizeMove messages come from. With state.x at 100, a
// screen x of 112 is tested against the handle as 12.
std::intptr_t hit_test(const StatusBarState& state, std::intptr_t lparam) {
  const bool on_handle =
      state.visible && state.drag_handle && state.drag_handle->contains(relative_x(state, lparam), relative_y(state, lparam));
  return on_handle ? kHtCaption : kHtClient;
}

std::intptr_t root_provider(StatusBarState& state, WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  // One window answers several kinds of object request; only the one for the UI Automation root
  // gets the bar's own provider.
  if (lparam != kUiaRootObjectId) return def_window_proc(window, kWmGetObject, wparam, lparam);
  return uia_return_raw_element_provider(window, wparam, lparam, create_root_provider(state.provider, window));
}

std::intptr_t handle(StatusBarState& state, WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                     std::intptr_t lparam) {
  switch (message) {
    case kWmMove:
      // Only a drag takes the origin from the window; a move at any other time leaves x and y
      // alone.
      if (state.dragging) {
        if (const auto rect = get_window_rect(window)) {
          state.x = rect->left;
          state.y = rect->top;
        }
      }
      return 0;
    case kWmKillFocus:
    case kStatusBarNavEndMessage:
      end_keyboard_navigation(state);
      return 0;
    case kWmWinIniChange:
    case kWmDisplayChange:
      state.force_repaint = true;
      if (state.ui) request_redraw(*state.ui);
      return 0;
    case kWmCancelMode:
    case kWmCaptureChanged:
      // The press is over without a button-up of its own, so the pressed item is forgotten before
      // the default handling runs.
      state.pressed_item = kNoStatusItem;
      return def_window_proc(window, message, wparam, lparam);
    case kWmMouseActivate:
      // The click is still delivered, but the bar is not activated by it, so the application being
      // typed in stays active.
      return kMaNoActivate;
    case kWmGetObject:
      return root_provider(state, window, wparam, lparam);
    case kWmNcHitTest:
      return hit_test(state, lparam);
    // Over the drag handle the pointer counts as non-client, so its moves arrive here and not as
    // kWmMouseMove. The last argument tells the hover code which of the two areas it was.
    case kWmNcMouseMove:
      status_bar_hover(state, relative_x(state, lparam), relative_y(state, lparam), true);
      return def_window_proc(window, message, wparam, lparam);
    case kWmTimer:
      if (wparam != kStatusBarTimer) return def_window_proc(window, message, wparam, lparam);
      status_bar_update(state);
      return 0;
    case kWmMouseMove:
      status_bar_hover(state, client_x(lparam), client_y(lparam), false);
      return 0;
    case kWmLButtonDown:
      status_bar_press(state, client_x(lparam), client_y(lparam));
      return 0;
    case kWmLButtonUp:
      status_bar_release(state, client_x(lparam), client_y(lparam));
      return 0;
    case kWmRButtonDown:
      tooltip_hide(state.tooltip);
      state.tooltip_item = state.hover_item;
      return 0;
    case kWmRButtonUp:
      status_bar_right_release(state, client_x(lparam), client_y(lparam));
      return 0;
    case kWmMoving:
      // lparam points at the rectangle the system is about to use, so writing the constrained one
      // in place is what limits the drag; the 1 returned says the message was processed.
      if (auto* rect = reinterpret_cast<WindowRect*>(lparam); rect != nullptr) *rect = constrain_moving_rect(*rect);
      return 1;
    case kWmEnterSizeMove:
      status_bar_drag_start(state);
      return 0;
    case kWmExitSizeMove:
      status_bar_drag_end(state);
      return 0;
    case kWmMouseLeave:
      status_bar_leave(state, false);
      return 0;
    case kWmNcMouseLeave:
      status_bar_leave(state, true);
      return 0;
    case kWmSetFocus:
      return 0;
    case kStatusBarLanguageMenuMessage:
      run_status_bar_language_menu(state, wparam == 1);
      return 0;
    case kStatusBarFocusMessage:
      focus_status_bar_command(state, wparam);
      return 0;
    case kStatusBarInvokeMessage:
      invoke_status_bar_command(state, wparam);
      return 0;
    case kStatusBarNavKeyMessage:
      status_bar_navigation_key(state, static_cast<std::uint32_t>(wparam), lparam != 0);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t status_bar_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
  StatusBarState* state = reinterpret_cast<StatusBarState*>(get_window_long(window, WindowLong::UserData));
  // Messages sent while the window is being created arrive before the user data is set, and a
  // state that names another window must not be driven by this one. Both cases get the default
  // handling.
  if (state == nullptr || state->hwnd != window) return def_window_proc(window, message, wparam, lparam);
  return handle(*state, window, message, wparam, lparam);
}

}  // namespace tavn
