// SPDX-License-Identifier: Apache-2.0
// Dragging the status bar: the system's move loop moves the window; the drop snaps it to the
// nearest edge of its work area and stores where the collapsed bar stands.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "store/settings_store.h"
#include "ui/dpi.h"
#include "ui/status_bar.h"
#include "ui/status_bar_keyboard.h"
#include "ui/status_bar_pointer.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

std::int32_t whole_pixels(float value) {
  constexpr auto kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(static_cast<double>(value)), kLow, kHigh));
}

void store_origin(const StatusBarState& state) {
  if (!state.store) return;
  const Result<void> saved = save_status_bar_origin(*state.store, whole_pixels(state.pos_x), whole_pixels(state.pos_y));
  if (!saved) ui_log().write(LogLevel::Warn, std::string(kStatusBarOriginSaveWarning) + saved.error());
}

}  // namespace

void status_bar_drag_start(StatusBarState& state) {
  end_keyboard_navigation(state);
  cancel_leave_tracking(state);
  state.pressed_item = kNoStatusItem;
  tooltip_hide(state.tooltip);
  state.hover_item = kNoStatusItem;
  state.dragging = true;
  state.drag_start = {state.x, state.y};
  stop_status_bar_animation(state);
  state.force_repaint = true;
}

void status_bar_drag_end(StatusBarState& state) {
  state.pressed_item = kNoStatusItem;
  state.dragging = false;
  if (const std::optional<WindowRect> rect = get_window_rect(state.hwnd)) {
    state.x = rect->left;
    state.y = rect->top;
  }
  const StatusBarArea area = work_area_near_point({state.x, state.y});
  state.dpi = monitor_dpi_at_point(state.x, state.y);
  const SnappedPosition dropped =
      snap_to_work_area_edge({static_cast<float>(state.x), static_cast<float>(state.y)},
                             static_cast<float>(state.width), static_cast<float>(state.height), area,
                             snap_distance(state.dpi));
  state.edge = dropped.edge;
  (void)measure_collapsed_frame(state);

  StatusBarPoint collapsed = dropped.at;
  if (state.anchored_right) collapsed.x += static_cast<float>(state.width) - state.collapsed_width;
  // Held to the side it snapped to and clamped, as the collapsed frame is placed.
  collapsed = place_status_bar_frame(collapsed, state.collapsed_width, state.collapsed_width, state.collapsed_height,
                                     area, state.edge, false);
  state.pos_x = collapsed.x;
  state.pos_y = collapsed.y;
  state.placed = true;
  store_origin(state);

  const std::optional<WindowPoint> cursor = get_cursor_pos();
  state.hovered = cursor && status_bar_rect(state).contains(*cursor);
  const float target = state.expanded_target ? 1.0F : 0.0F;
  if (state.anim_value != target) {
    state.anim_start = window_clock_now();
    state.anim_from = state.anim_value;
    state.anim_running = true;
  }
  state.force_repaint = true;
  status_bar_update(state);
  refresh_hover_state(state);
}

}  // namespace tavn
