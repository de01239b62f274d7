// SPDX-License-Identifier: Apache-2.0
#include "ui/host_wndproc.h"

#include <memory>

#include "platform/window_system/clipboard.h"
#include "platform/window_system/com_apartment.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/ui_post.h"
#include "ui/candidate_pointer.h"
#include "ui/candidate_window.h"
#include "ui/clipboard_capture.h"
#include "ui/emoji_window.h"
#include "ui/hud_clicks.h"
#include "ui/hud_reset.h"
#include "ui/menu_commands.h"
#include "ui/panel_pointer.h"
#include "ui/profile_activation.h"
#include "ui/status_bar_keyboard.h"
#include "ui/tray_icon.h"
#include "ui/tray_menu.h"
#include "ui/translation_window.h"

namespace tavn {
namespace {

// A client point as the mouse messages carry it: signed 16-bit x and y.
struct ClientPoint {
  float x = 0.0F;
  float y = 0.0F;
};

ClientPoint client_point(std::intptr_t lparam) {
  const auto bits = static_cast<std::uint32_t>(lparam);
  return ClientPoint{static_cast<float>(static_cast<std::int16_t>(bits & 0xFFFFU)),
                     static_cast<float>(static_cast<std::int16_t>(bits >> 16))};
}

bool candidates_shown(const UiState& state) { return std::holds_alternative<PaintedCandidates>(state.layout); }
bool panel_shown(const UiState& state) { return std::holds_alternative<PaintedPanel>(state.layout); }

void left_button(UiState& state, bool down, ClientPoint at) {
  if (state.hud.shown) {
    down ? hud_left_down(state, at.x, at.y) : hud_left_up(state, at.x, at.y);
  } else if (candidates_shown(state)) {
    down ? candidate_left_down(state, at.x, at.y) : candidate_left_up(state, at.x, at.y);
  } else if (panel_shown(state)) {
    down ? panel_left_down(state, at.x, at.y) : panel_left_up(state, at.x, at.y);
  }
}

// The native row buttons' command carries exactly their id and the button's handle; one from a
// button the host no longer keeps does nothing.
bool row_button_command(UiState& state, std::uintptr_t wparam, std::intptr_t lparam) {
  if (wparam != kCandidateButtonCommand || lparam == 0) return false;
  (void)queue_row_action(state, lparam);
  return true;
}

void destroy_status_bar_state(UiState& state) {
  if (!state.status_bar) return;
  remove_nav_hooks(*state.status_bar);
  (void)set_window_long(state.status_bar->hwnd, WindowLong::UserData, 0);
  (void)destroy_window(state.status_bar->hwnd);
  const bool com = state.status_bar->com_initialized;
  state.status_bar.reset();
  if (com) co_uninitialize();
}

std::intptr_t handle(UiState& state, WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                     std::intptr_t lparam) {
  switch (message) {
    case kUiRepaintMessage:
      clear_ui_repaint_pending(*state.ui);
      update_candidate_window(state);
      return 0;
    case kWmTimer:
      if (wparam != kHudFrameTimer) return def_window_proc(window, message, wparam, lparam);
      update_candidate_window(state);
      return 0;
    case kUiTrayMessage:
      open_tray_menu(state, wparam, lparam);
      return 0;
    case kUiActivateProfileMessage:
      handle_activation_request(state);
      return 0;
    case kWmClipboardUpdate:
      on_clipboard_update(state.clipboard);
      return 0;
    case kWmCommand:
      if (!hud_button_command(state, wparam, lparam) && !row_button_command(state, wparam, lparam)) {
        run_menu_command(state, static_cast<std::uint32_t>(wparam & 0xFFFFU));
      }
      return 0;
    case kUiRowActionMessage:
      apply_pending_row_action(state);
      return 0;
    case kWmMouseMove: {
      const ClientPoint at = client_point(lparam);
      on_candidate_window_hover(state, at.x, at.y);
      return 0;
    }
    case kWmLButtonDown:
    case kWmLButtonUp:
      left_button(state, message == kWmLButtonDown, client_point(lparam));
      return 0;
    case kWmRButtonUp:
      if (candidates_shown(state)) {
        const ClientPoint at = client_point(lparam);
        candidate_unlearn_menu(state, at.x, at.y);
      }
      return 0;
    case kWmMouseWheel:
      scroll_candidate_window(state, wheel_direction(wparam));
      return 0;
    case kWmMouseLeave:
      candidate_mouse_leave(state);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace

UiState* host_ui_state(WindowHandle window) {
  return reinterpret_cast<UiState*>(get_window_long(window, WindowLong::UserData));
}

void tear_down_ui_state(WindowHandle window) {
  std::unique_ptr<UiState> owned(host_ui_state(window));
  if (!owned) return;
  UiState& state = *owned;
  destroy_translation_window(std::move(state.translation_window));
  destroy_emoji_window(std::move(state.emoji_window));
  if (state.tray_icon_added) remove_tray_icon(window);
  state.tray_icon_added = false;
  reset_hud_state(state);
  state.ui.reset();
  state.store.reset();
  state.sync.reset();
  state.clipboard.store.reset();
  state.clipboard.sync_link.reset();
  state.fonts.reset();
  state.panel = PanelState{};
  state.layout = std::monostate{};
  destroy_status_bar_state(state);
  tooltip_hide(state.tooltip);
  if (state.tooltip.hwnd.value != 0 && is_window(state.tooltip.hwnd)) {
    (void)set_window_long(state.tooltip.hwnd, WindowLong::UserData, 0);
    (void)destroy_window(state.tooltip.hwnd);
  }
  state.tooltip.hwnd = WindowHandle{};
  destroy_candidate_buttons(state.accessible_action_buttons);
  if (state.clipboard.listening) (void)remove_clipboard_format_listener(state.clipboard.host);
  state.clipboard.listening = false;
  (void)set_window_long(window, WindowLong::UserData, 0);
}

std::intptr_t ui_host_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == kWmDestroy) {
    tear_down_ui_state(window);
    post_quit_message(0);
    return 0;
  }
  if (message == kUiQuitMessage) {
    post_quit_message(0);
    return 0;
  }
  UiState* state = host_ui_state(window);
  if (state == nullptr) return def_window_proc(window, message, wparam, lparam);
  return handle(*state, window, message, wparam, lparam);
}

}  // namespace tavn
