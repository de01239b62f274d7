// SPDX-License-Identifier: Apache-2.0
// The window's own frame: the client area up to the window's top edge, the top resize band and
// caption found by hit testing, and the caption buttons driven by the non-client mouse.
#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_frame.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "window/caption_response.h"
#include "window/chrome_handlers.h"
#include "window/nc_hit_test.h"
#include "window/settings_wndproc.h"
#include "window/size_limits.h"
#include "window/window_dpi.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// What DWM does not draw must not be drawn by the system either: with composition off the default
// procedure would paint its own caption over ours.
bool dwm_composing() {
  bool composing = false;
  return dwm_is_composition_enabled(&composing) == kSOk && composing;
}

std::intptr_t nc_calc_size(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (lparam == 0) return def_window_proc(window, kWmNcCalcSize, wparam, lparam);
  // Both forms begin with the proposed window rectangle, which becomes the client rectangle.
  auto* proposed = reinterpret_cast<WindowRect*>(lparam);
  const WindowRect saved = *proposed;
  const std::intptr_t result = def_window_proc(window, kWmNcCalcSize, wparam, lparam);
  if (result != 0) return result;
  const ClientArea area =
      client_area_without_caption(saved, *proposed, is_zoomed(window), is_iconic(window), window_dpi(window));
  *proposed = area.client;
  if (area.metrics) remember_frame_metrics(*area.metrics);
  return 0;
}

std::intptr_t hit_test(WindowHandle window, std::intptr_t lparam) {
  const auto point = screen_to_client(window, {lparam_x(lparam), lparam_y(lparam)});
  const auto client = get_client_rect(window);
  if (!point || !client) return def_window_proc(window, kWmNcHitTest, 0, lparam);
  const auto window_rect = get_window_rect(window);
  const auto client_bottom = client_to_screen(window, {0, client->bottom});
  const std::int32_t band =
      top_resize_band(window_rect ? std::optional(window_rect->bottom) : std::nullopt,
                      client_bottom ? std::optional(client_bottom->y) : std::nullopt);
  std::optional<SharedStateView> state = window_state_cell().try_shared();
  const settings_layout::PageLayout* layout = state && *state ? &(*state)->layout : nullptr;
  const auto code = nc_hit_test(*point, *client, band, is_zoomed(window), layout);
  if (!code) return def_window_proc(window, kWmNcHitTest, 0, lparam);
  return *code;
}

std::intptr_t nc_activate(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    const bool inactive = wparam == 0;
    if (std::exchange((*state)->inactive, inactive) != inactive) repaint_window(window);
  }
  if (dwm_composing()) return def_window_proc(window, kWmNcActivate, wparam, lparam);
  return 1;
}

// The caption buttons' machine over one non-client message; the default procedure when the
// machine leaves the message to it or there is no state.
std::intptr_t caption_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                              std::intptr_t lparam) {
  const auto code = static_cast<std::intptr_t>(wparam);
  if (message == kWmNcMouseMove && caption_button_of_hit(code) == CaptionButton::none) {
    reset_caption_hover(window);
    return def_window_proc(window, message, wparam, lparam);
  }
  CaptionResponse response;
  bool with_state = false;
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    with_state = true;
    CaptionButtons& caption = (*state)->caption;
    switch (message) {
      case kWmNcMouseMove: response = caption.on_nc_mouse_move(code); break;
      case kWmNcLButtonDown:
      case kWmNcLButtonDblClk: response = caption.on_nc_button_down(code); break;
      case kWmNcLButtonUp: response = caption.on_nc_button_up(code); break;
      default: response = caption.on_nc_mouse_leave(); break;
    }
  }
  // Capture and tracking may send messages back here: the state is free again by now.
  apply_caption_response(window, response);
  if (with_state && response.consumed && message != kWmNcMouseLeave) return 0;
  return def_window_proc(window, message, wparam, lparam);
}

std::intptr_t caption_drawing(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (dwm_composing()) return def_window_proc(window, message, wparam, lparam);
  if (message != kWmSetText && message != kWmSetIcon) return 0;
  const std::intptr_t style = get_window_long(window, WindowLong::Style);
  (void)set_window_long(window, WindowLong::Style, style & ~static_cast<std::intptr_t>(kWsVisible));
  const std::intptr_t result = def_window_proc(window, message, wparam, lparam);
  (void)set_window_long(window, WindowLong::Style, style);
  return result;
}

}  // namespace

std::optional<std::intptr_t> frame_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam) {
  switch (message) {
    case kWmNcCalcSize: return nc_calc_size(window, wparam, lparam);
    case kWmNcHitTest: return hit_test(window, lparam);
    case kWmNcActivate: return nc_activate(window, wparam, lparam);
    case kWmNcMouseMove:
    case kWmNcLButtonDown:
    case kWmNcLButtonDblClk:
    case kWmNcLButtonUp:
    case kWmNcMouseLeave: return caption_message(window, message, wparam, lparam);
    case kWmSetText:
    case kWmSetIcon:
    case 0x00AE:
    case 0x00AF: return caption_drawing(window, message, wparam, lparam);
    case kWmSysCommand:
      // Alt or F10 alone: no system menu, since the window has no system caption to hang it on.
      if ((wparam & 0xFFF0U) == kScKeyMenu && lparam == 0) return 0;
      return def_window_proc(window, message, wparam, lparam);
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
