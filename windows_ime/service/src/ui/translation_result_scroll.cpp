// SPDX-License-Identifier: Apache-2.0
#include "ui/translation_result_scroll.h"

#include <algorithm>

#include "gfx/bidi_lines.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/translation_paint.h"
#include "ui/translation_window.h"

namespace tavn {
namespace {

constexpr float kLineDips = 24.0F;
constexpr float kNotchDips = 48.0F;
constexpr float kWheelDelta = 120.0F;
constexpr float kHitSlopDips = 4.0F;

float scale_of(const TranslationWindowState& state) { return translation_paint_scale(state.dpi); }

void repaint(const TranslationWindowState& state) { (void)invalidate_rect(state.result_view, std::nullopt, false); }

}  // namespace

PaneScrollbars result_view_scrollbars(const TranslationWindowState& state) {
  const std::optional<WindowRect> client = get_client_rect(state.result_view);
  if (!client) return {};
  // Only the positions and ranges shape the bars; the painter's pane carries the same four.
  TextPaneState pane;
  pane.scroll_x = state.result_scroll_x;
  pane.scroll_y = state.result_scroll_y;
  pane.max_scroll_x = state.result_scroll_max_x;
  pane.max_scroll_y = state.result_scroll_max_y;
  return text_pane_scrollbars(pane, static_cast<float>(client->width()), static_cast<float>(client->height()),
                              scale_of(state));
}

void scroll_result_view(TranslationWindowState& state, bool horizontal, std::uintptr_t code, float position) {
  const float current = horizontal ? state.result_scroll_x : state.result_scroll_y;
  const float range = horizontal ? state.result_scroll_max_x : state.result_scroll_max_y;
  const float line = kLineDips * scale_of(state);
  const std::optional<WindowRect> client = get_client_rect(state.result_view);
  const float page =
      client ? static_cast<float>(horizontal ? client->width() : client->height()) : 0.0F;
  float value = current;
  switch (code) {
    case kSbLineUp: value = current - line; break;
    case kSbLineDown: value = current + line; break;
    case kSbPageUp: value = current - page; break;
    case kSbPageDown: value = current + page; break;
    case kSbThumbPosition:
    case kSbThumbTrack: value = position; break;
    case kSbTop: value = 0.0F; break;
    case kSbBottom: value = range; break;
    default: break;
  }
  set_result_scroll(state, !horizontal, value);
}

void set_result_scroll(TranslationWindowState& state, bool vertical, float value) {
  float& position = vertical ? state.result_scroll_y : state.result_scroll_x;
  const float range = vertical ? state.result_scroll_max_y : state.result_scroll_max_x;
  // Written so that a value that is not a number lands on 0.
  position = value > 0.0F ? std::min(value, range) : 0.0F;
  repaint(state);
}

bool press_result_scrollbar(TranslationWindowState& state, float x, float y) {
  const std::optional<ThumbGrab> grab =
      grab_scroll_thumb(result_view_scrollbars(state), x, y, kHitSlopDips * scale_of(state));
  if (!grab) return false;
  state.result_drag_axis = grab->axis;
  state.result_drag_grab = grab->grab;
  (void)set_capture(state.result_view);
  drag_result_scroll(state, x, y);
  return true;
}

void drag_result_scroll(TranslationWindowState& state, float x, float y) {
  const bool vertical = state.result_drag_axis == kDraggingVerticalThumb;
  if (!vertical && state.result_drag_axis != kDraggingHorizontalThumb) return;
  const PaneScrollbars bars = result_view_scrollbars(state);
  const std::optional<PaneScrollbar>& bar = vertical ? bars.vertical : bars.horizontal;
  if (!bar) return;
  const float range = vertical ? state.result_scroll_max_y : state.result_scroll_max_x;
  set_result_scroll(state, vertical, dragged_scroll(*bar, vertical ? y : x, state.result_drag_grab, range));
}

void end_result_drag(TranslationWindowState& state) {
  const bool was_dragging = state.result_drag_axis != kDraggingNoThumb;
  state.result_drag_axis = kDraggingNoThumb;
  state.result_drag_grab = 0.0F;
  if (was_dragging) repaint(state);
}

void wheel_result_view(TranslationWindowState& state, bool horizontal_wheel, std::int32_t delta, bool shift) {
  const float step = kNotchDips * scale_of(state) * static_cast<float>(delta) / kWheelDelta;
  if (horizontal_wheel) {
    set_result_scroll(state, false, state.result_scroll_x + step);
    return;
  }
  // A view that can only scroll sideways takes the plain wheel sideways.
  const bool sideways = shift || (state.result_scroll_max_x > 0.0F && state.result_scroll_max_y == 0.0F);
  if (sideways) {
    set_result_scroll(state, false, state.result_scroll_x - step);
  } else {
    set_result_scroll(state, true, state.result_scroll_y - step);
  }
}

void select_all_result(TranslationWindowState& state) {
  state.result_all_selected = !window_text(state.result_view).empty();
  repaint(state);
}

void reset_result_view(TranslationWindowState& state) {
  state.result_scroll_x = 0.0F;
  state.result_scroll_y = 0.0F;
  state.result_all_selected = false;
  layout_result_text(state);
  // A right-to-left text begins at its right end; vertical Mongolian columns always at the left.
  const bool horizontal = state.result_layout && !state.result_layout->vertical;
  if (horizontal && first_paragraph_rtl(window_text(state.result_view))) {
    state.result_scroll_x = state.result_scroll_max_x;
  }
  update_result_accessible_name(state);
}

}  // namespace tavn
