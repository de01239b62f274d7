// SPDX-License-Identifier: Apache-2.0
// The emoji window's procedure (painting its picture, the pointer over cells, tabs and buttons,
// the search box's notifications, deactivation) and the frame's, which never takes activation.
#include <algorithm>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_painting.h"
#include "ui/emoji_window.h"
#include "ui/emoji_window_steps.h"
#include "ui/panel_hit_test.h"

namespace tavn {
namespace {

inline constexpr float kWheelStepDips = 48.0F;
inline constexpr float kWheelNotch = 120.0F;

std::uint16_t low_word(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFFU); }
std::uint16_t high_word(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFFU); }

struct PointerPoint {
  float x = 0.0F;
  float y = 0.0F;
};

PointerPoint client_point(std::intptr_t lparam) {
  return {static_cast<float>(lparam_x(lparam)), static_cast<float>(lparam_y(lparam))};
}

std::optional<std::uint64_t> cell_at(const EmojiWindowState& state, PointerPoint p) {
  const RectHit hit = hit_test_rects(state.item_rects, p.x, p.y);
  return hit.found ? std::optional(hit.index) : std::nullopt;
}

void focus_search_box(const EmojiWindowState& state) {
  if (state.visible) (void)set_focus(state.search_box);
}

void on_paint(EmojiWindowState& state, WindowHandle window) {
  const PaintStruct paint = begin_paint(window);
  const std::size_t expected = std::size_t{state.pixmap_width} * state.pixmap_height * 4;
  if (state.pixmap.size() == expected && expected != 0) {
    const WindowRect whole{0, 0, static_cast<std::int32_t>(state.pixmap_width),
                           static_cast<std::int32_t>(state.pixmap_height)};
    (void)stretch_di_bytes(paint.dc, whole, state.pixmap_width, state.pixmap_height, state.pixmap);
  }
  end_paint(window, paint);
}

std::intptr_t on_hit_test(EmojiWindowState& state, WindowHandle window, std::uint32_t message,
                          std::uintptr_t wparam, std::intptr_t lparam) {
  const std::optional<WindowPoint> p = screen_to_client(window, WindowPoint{lparam_x(lparam), lparam_y(lparam)});
  if (p && state.header_rect) {
    const auto x = static_cast<float>(p->x);
    const auto y = static_cast<float>(p->y);
    if (panel_rect_contains(*state.header_rect, x, y) && hit_test_kinds(state.hits, x, y) == kNoPanelButton) {
      return kHtCaption;  // the header drags the window
    }
  }
  return def_window_proc(window, message, wparam, lparam);
}

void on_search_notification(EmojiWindowState& state, std::uint32_t code) {
  if (code == kEnSetFocus || code == kEnKillFocus) {
    const bool focused = code == kEnSetFocus;
    if (state.search_focused == focused) return;
    state.search_focused = focused;
    render_emoji_window(state);
  } else if (code == kEnChange) {
    on_emoji_search_changed(state);
  }
}

std::intptr_t on_colour_edit(const EmojiWindowState& state, std::uintptr_t wparam) {
  const DeviceContext dc{static_cast<std::uint64_t>(wparam)};
  (void)set_bk_color(dc, colour_ref(tool_color(state.palette, kSearchBoxColour)));
  (void)set_text_color(dc, colour_ref(tool_color(state.palette, kSearchTextColour)));
  return state.search_box_brush;
}

void on_mouse_move(EmojiWindowState& state, WindowHandle window, PointerPoint p) {
  if (!state.tracking_leave) state.tracking_leave = track_mouse_event(kTmeLeave, window);
  const std::optional<std::uint64_t> cell = cell_at(state, p);
  const std::uint8_t button = hit_test_kinds(state.hits, p.x, p.y);
  if (cell == state.hovered_cell && button == state.hovered_button) return;
  state.hovered_cell = cell;
  state.hovered_button = button;
  render_emoji_window(state);
}

void on_button_down(EmojiWindowState& state, PointerPoint p) {
  state.pressed_cell.reset();
  if (const std::optional<std::uint64_t> cell = cell_at(state, p)) {
    state.pressed_cell = EmojiPressedCell{*cell, state.render_count};
  }
  focus_search_box(state);
}

void on_button_up(EmojiWindowState& state, PointerPoint p) {
  const std::optional<EmojiPressedCell> pressed = std::exchange(state.pressed_cell, std::nullopt);
  if (pressed) {
    // Any render since the press (a hover, a scroll) means the cell under the pointer may be another.
    if (pressed->render_count == state.render_count && cell_at(state, p) == pressed->cell) {
      commit_emoji_at(state, pressed->cell);
    }
  } else if (hit_test_kinds(state.hits, p.x, p.y) == static_cast<std::uint8_t>(PanelButtonKind::Close)) {
    close_emoji_panel(state, std::nullopt, true);
  } else if (const RectHit tab = hit_test_rects(state.tab_rects, p.x, p.y); tab.found) {
    select_emoji_tab(state, tab.index);
  }
  focus_search_box(state);
}

void on_wheel(EmojiWindowState& state, WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam) {
  const auto delta = static_cast<std::int16_t>(high_word(wparam));
  const float step = kWheelStepDips * static_cast<float>(state.dpi) / 96.0F * (static_cast<float>(delta) / -kWheelNotch);
  const std::optional<WindowPoint> at = screen_to_client(window, WindowPoint{lparam_x(lparam), lparam_y(lparam)});
  const PointerPoint p = at ? PointerPoint{static_cast<float>(at->x), static_cast<float>(at->y)} : PointerPoint{-1, -1};
  const bool over_tabs = p.x >= 0.0F && std::any_of(state.tab_rects.begin(), state.tab_rects.end(), [&](const PanelRect& r) {
                           return r.y <= p.y && p.y < r.y + r.height;
                         });
  if (over_tabs) {
    state.tab_scroll = std::clamp(state.tab_scroll + step, 0.0F, state.tab_max_scroll);
  } else {
    state.scroll = std::clamp(state.scroll + step, 0.0F, state.max_scroll);
  }
  state.hovered_cell = cell_at(state, p);
  render_emoji_window(state);
}

void on_mouse_leave(EmojiWindowState& state) {
  state.tracking_leave = false;
  state.pressed_cell.reset();
  const bool hovered = state.hovered_cell || state.hovered_button != kNoPanelButton;
  state.hovered_cell.reset();
  state.hovered_button = kNoPanelButton;
  if (hovered) render_emoji_window(state);
}

}  // namespace

std::intptr_t emoji_window_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                std::intptr_t lparam) {
  EmojiWindowState* state = emoji_state_of(window);
  if (state == nullptr) return def_window_proc(window, message, wparam, lparam);
  switch (message) {
    case kWmMove:
      if (state->visible) {
        if (const std::optional<WindowRect> r = get_window_rect(window)) {
          rounded_window_region(*state, r->left, r->top, r->width(), r->height());
        }
      }
      return def_window_proc(window, message, wparam, lparam);
    case kWmActivate:
      if (low_word(wparam) == 0 && state->visible) {
        close_emoji_panel(*state, std::nullopt, false);
        return 0;
      }
      return def_window_proc(window, message, wparam, lparam);
    case kWmPaint:
      on_paint(*state, window);
      return 0;
    case kWmEraseBkgnd:
      return 1;
    case kWmClose:
      close_emoji_panel(*state, std::nullopt, true);
      return 0;
    case kWmNcHitTest:
      return on_hit_test(*state, window, message, wparam, lparam);
    case kWmCommand:
      if (low_word(wparam) == kEmojiSearchBoxId) {
        on_search_notification(*state, high_word(wparam));
        return 0;
      }
      return def_window_proc(window, message, wparam, lparam);
    case kWmCtlColorEdit:
      return on_colour_edit(*state, wparam);
    case kWmMouseMove:
      on_mouse_move(*state, window, client_point(lparam));
      return 0;
    case kWmLButtonDown:
      on_button_down(*state, client_point(lparam));
      return 0;
    case kWmLButtonUp:
      on_button_up(*state, client_point(lparam));
      return 0;
    case kWmMouseWheel:
      on_wheel(*state, window, wparam, lparam);
      return 0;
    case kWmMouseLeave:
      on_mouse_leave(*state);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

std::intptr_t emoji_frame_proc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (message == kWmMouseActivate) return kMaNoActivate;
  return def_window_proc(window, message, wparam, lparam);
}

}  // namespace tavn
