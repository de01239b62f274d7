// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/font_store.h"
#include "gfx/menu_metrics.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "ui/layered_present.h"
#include "ui/selection_menu.h"
#include "ui/selection_menu_state.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// The card's inner padding in pixels: the rows begin and end that far inside it.
float padding_px(const MenuLayout& layout) { return std::round(menu_spec().padding * layout.scale); }

// The height the rows scroll in: the card less its padding above and below.
float view_height(const MenuLayout& layout) { return layout.height - 2.0F * padding_px(layout); }

float max_scroll(const MenuLayout& layout) { return std::max(0.0F, layout.content_height - view_height(layout)); }

// The row under a point of the window's client area; none off the rows, on a separator gap or on
// the padding.
std::optional<std::size_t> row_at(const MenuState& state, std::int32_t x, std::int32_t y) {
  const MenuLayout& layout = state.layout;
  const float m = layout.margin;
  const float p = padding_px(layout);
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  if (fx < m || fx >= m + layout.width || fy < m + p || fy >= m + layout.height - p) return std::nullopt;
  const float content_y = state.scroll + (fy - m - p);
  for (std::size_t i = 0; i < layout.rows.size(); ++i) {
    const MenuRow& row = layout.rows[i];
    if (content_y >= row.y && content_y < row.y + row.height) return i;
  }
  return std::nullopt;
}

std::intptr_t on_mouse(MenuState& state, std::uint32_t message, std::intptr_t lparam) {
  if (!state.tracking) {
    state.tracking = track_mouse_event(kTmeLeave, state.window);
  }
  const auto row = row_at(state, lparam_x(lparam), lparam_y(lparam));
  const bool was_pressed = state.pressed;
  if (message == kWmLButtonDown) state.pressed = row.has_value();
  if (message == kWmLButtonUp) {
    state.pressed = false;
    if (row) {
      state.result = row;
      state.done = true;
      return 0;
    }
  }
  if (!row) {
    if (state.pressed != was_pressed) menu_repaint(state);
    return 0;
  }
  const bool moved = state.highlight != row;
  state.highlight = row;
  if (moved || state.pressed != was_pressed) menu_repaint(state);
  if (moved) menu_announce_item(state);
  return 0;
}

void on_mouse_leave(MenuState& state) {
  const bool was_pressed = state.pressed;
  state.pressed = false;
  state.tracking = false;
  if (was_pressed) menu_repaint(state);
}

// The item a navigation key moves to, wrapping at both ends; none for keys that move nothing.
std::optional<std::size_t> moved_to(const MenuState& state, std::uint32_t key) {
  const std::size_t count = state.labels.size();
  const auto& at = state.highlight;
  switch (key) {
    case kVkHome:
      return 0;
    case kVkEnd:
      return count - 1;
    case kVkUp:
      return !at || *at == 0 ? count - 1 : *at - 1;
    case kVkDown:
      return !at || *at + 1 >= count ? 0 : *at + 1;
    default:
      return std::nullopt;
  }
}

void on_key(MenuState& state, std::uint32_t key) {
  if (key == kVkReturn || key == kVkSpace) {
    state.result = state.highlight;
    state.done = true;
    return;
  }
  if (key == kVkEscape) {
    state.escaped = true;
    state.done = true;
    return;
  }
  const auto target = moved_to(state, key);
  if (!target || state.labels.empty()) return;
  const bool moved = state.highlight != target;
  state.highlight = target;
  state.scroll = menu_scroll_into_view(state, *target, state.scroll);
  menu_repaint(state);
  if (moved) menu_announce_item(state);
}

void on_wheel(MenuState& state, std::uintptr_t wparam) {
  const auto delta = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(wparam)));
  // Two rows a notch, in the unrounded row height: a fine wheel scrolls by fractions of a row.
  const float step = -delta / 120.0F * 2.0F * menu_spec().row_height * state.layout.scale;
  const float scrolled = std::clamp(state.scroll + step, 0.0F, max_scroll(state.layout));
  if (scrolled == state.scroll) return;
  state.scroll = scrolled;
  menu_repaint(state);
}

}  // namespace

MenuState* menu_state_of(WindowHandle window) {
  return reinterpret_cast<MenuState*>(get_window_long(window, WindowLong::UserData));
}

float menu_scroll_into_view(const MenuState& state, std::size_t i, float scroll) {
  const MenuLayout& layout = state.layout;
  const float limit = max_scroll(layout);
  if (i >= layout.rows.size()) return std::clamp(scroll, 0.0F, limit);
  const MenuRow& row = layout.rows[i];
  const float separator = row.separator_before ? std::round(menu_spec().separator_height * layout.scale) : 0.0F;
  const float top = row.y - separator;
  const float bottom = row.y + row.height;
  const float view = view_height(layout);
  float scrolled = scroll;
  if (scroll > top) {
    scrolled = top;
  } else if (bottom > scroll + view) {
    scrolled = bottom - view;
  }
  return std::clamp(scrolled, 0.0F, limit);
}

void menu_repaint(const MenuState& state) {
  MenuPaintState paint;
  paint.checked_index = state.current;
  paint.hover_index = state.highlight;
  paint.colors = state.colors;
  paint.scroll = state.scroll;
  paint.mouse_down = state.pressed;
  const auto picture = paint_menu_rows(state.layout, paint, thread_popup_font_store());
  // No picture is nothing to present: the window keeps the last one, as after a refused present.
  const HResult presented = picture ? present_layered(state.window, *picture, state.position.x, state.position.y, 255)
                                    : kPresentFailedWithoutCode;
  if (presented == kSOk) return;
  std::string line(kMenuPresentFailedWarning);
  line += ' ';
  line += hresult_text(presented);
  ui_log().write(LogLevel::Warn, line);
}

std::intptr_t selection_menu_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam) {
  MenuState* state = menu_state_of(window);
  if (state == nullptr) return def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case kWmClose:
    case kWmCancelMode:
      state->done = true;
      return 0;
    case kWmMouseActivate:
      return kMaNoActivate;
    case kWmNcDestroy:
      // The owner went and took the menu window with it: the loop ends, and nothing reaches the
      // record through this window again.
      state->done = true;
      (void)set_window_long(window, WindowLong::UserData, 0);
      return def_window_proc(window, message, wparam, lparam);
    case kWmMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
      return on_mouse(*state, message, lparam);
    case kWmMouseLeave:
      on_mouse_leave(*state);
      return 0;
    case kMenuKeyMessage:
      on_key(*state, static_cast<std::uint32_t>(wparam));
      return 0;
    case kMenuWheelMessage:
      on_wheel(*state, wparam);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace tavn
