// SPDX-License-Identifier: Apache-2.0
#include "window/pointer.h"

#include <algorithm>

#include "control/input_tool_job.h"
#include "layout/hit_testing.h"
#include "platform/window_system/window_geometry.h"
#include "shell/row_values.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/row_actions.h"

namespace tavn::settings_window {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_model::PageRow;

// One step of a drag: the value under the pointer saved when it differs from the stored one. A
// failing save ends the drag, so that it is not tried again on every move.
bool drag_slider(SettingsWindowState& state, float x) {
  const std::uint64_t row = state.slider_drag.row;
  const PageRow* slider = current_row(state, row);
  if (slider == nullptr || !slider->enabled) return false;
  const std::optional<std::int64_t> value = slider_value_for_pointer(state, row, x);
  if (!value) return false;
  if (settings_shell::settings_row_value(state.settings, slider->id).as_number() == value) return false;
  RowValueResult result = apply_row_value(state, slider->id, settings_model::RowValue::number(*value));
  if (result.toast) {
    state.toast_text = std::move(*result.toast);
    state.slider_drag.active = false;
  }
  relayout(state);
  return true;
}

bool clickable(HitKind kind) { return kind != HitKind::FieldHit && kind != HitKind::GripHit; }

}  // namespace

bool hover_tip_icon(SettingsWindowState& state, float x, float y) {
  if (const std::optional<std::uint64_t> row = settings_layout::tip_icon_at(state.layout, x, y)) {
    const ShownTip hovered{*row, TipMode::pointer};
    if (state.shown_tip == hovered) return false;
    state.shown_tip = hovered;
    return true;
  }
  // Off every icon only the pointer's own tip goes; one the keyboard focus shows stays.
  if (state.shown_tip.mode != TipMode::pointer) return false;
  state.shown_tip = ShownTip{};
  return true;
}

PointerMove on_pointer_move(SettingsWindowState& state, bool left_held, float x, float y) {
  PointerMove move;
  if (state.slider_drag.active) {
    // The release may have happened where the window did not see it.
    if (!left_held) {
      state.slider_drag.active = false;
    } else {
      move.changed = drag_slider(state, x);
      if (state.slider_drag.active) {
        move.clickable = true;
        return move;
      }
    }
  }
  const HitItem* hit = settings_layout::hit_test(state.layout, x, y);
  move.clickable = hit != nullptr && clickable(hit->kind);
  return move;
}

bool press_hold_to_talk(SettingsWindowState& state, float x, float y) {
  const HitItem* hit = settings_layout::hit_test(state.layout, x, y);
  if (hit == nullptr || hit->kind != HitKind::ButtonHit) return false;
  const PageRow* row = current_row(state, hit->row);
  if (row == nullptr || !row->enabled || row->id != kHoldToTalkRow) return false;
  state.press_and_hold.held = true;
  // The press itself starts the recording, before the button comes up.
  if (const auto* button = std::get_if<settings_model::row_kind::Button>(&row->kind)) {
    const settings_model::RowAction action = button->action;
    run_row_action(state, action);
  }
  return true;
}

std::optional<WindowHandle> text_field_under_point(const SettingsWindowState& state, float x, float y) {
  const HitItem* hit = settings_layout::hit_test(state.layout, x, y);
  if (hit == nullptr || hit->kind != HitKind::FieldHit) return std::nullopt;
  const auto field = std::ranges::find_if(
      state.text_fields, [row = hit->row](const TextField& f) { return f.created && f.row == row; });
  if (field == state.text_fields.end()) return std::nullopt;
  return field->window;
}

void forward_press_to_text_field(WindowHandle main_window, WindowHandle field, std::uintptr_t wparam,
                                 std::int32_t x, std::int32_t y) {
  const std::optional<WindowPoint> screen = client_to_screen(main_window, WindowPoint{x, y});
  const std::optional<WindowPoint> inside = screen ? screen_to_client(field, *screen) : std::nullopt;
  const std::optional<WindowRect> client = get_client_rect(field);
  if (!inside || !client) return;
  const std::int32_t fx = std::clamp(inside->x, 0, std::max(client->width() - 1, 0));
  const std::int32_t fy = std::clamp(inside->y, 0, std::max(client->height() - 1, 0));
  (void)send_message(field, kWmLButtonDown, wparam, make_point_lparam(fx, fy));
}

ItemPress press_item_at(SettingsWindowState& state, float x, float y) {
  const bool changed = on_setting_changed(state, x, y);
  return {changed, state.slider_drag.active};
}

void remember_foreground(SettingsWindowState& state, WindowHandle settings_window,
                         std::optional<WindowHandle> foreground) {
  if (!foreground || *foreground == settings_window) return;
  state.previous_foreground = settings_control::foreground_target_window(foreground);
}

}  // namespace tavn::settings_window
