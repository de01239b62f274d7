// SPDX-License-Identifier: Apache-2.0
#include "window/window_handlers.h"

#include <algorithm>
#include <cmath>

#include "layout/translation/translation_page_layout.h"
#include "window/accessibility_nodes.h"
#include "window/activation.h"
#include "window/dialog_handlers.h"
#include "window/file_picker_model.h"
#include "window/focus_nav.h"
#include "window/item_on_state.h"
#include "window/page_navigation.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

using settings_uia::NodeRequestMode;

// One wheel notch at 96 DPI.
constexpr float kWheelStep = 60.0F;

bool target_is_on(const SettingsWindowState& state, const FocusTarget& target) {
  if (!target.item) return false;
  const settings_model::PageRow* row = current_row(state, target.item->row);
  if (row == nullptr) return false;
  return item_is_on(*target.item, *row, window_row_value(state, row->id));
}

bool scroll_inner_list(SettingsWindowState& state, float step) {
  settings_layout::clamp_translation_scroll(state.layout, state.inner_scroll_offset - step);
  if (!state.layout.inner_scroll) return false;
  state.inner_scroll_offset = state.layout.inner_scroll->scroll_offset;
  return true;
}

void scroll_page(SettingsWindowState& state, float step) {
  const float most = std::max(0.0F, state.layout.content_height - state.layout.body_rect.height);
  state.shown_tip = ShownTip{};
  scroll_page_to(state, std::min(most, std::max(0.0F, state.scroll_offset - step)));
}

}  // namespace

DialogPress press_confirm_dialog(std::int32_t x, std::int32_t y) {
  StateBorrow state = window_state_cell().borrow("press_confirm_dialog");
  if (!state) return DialogPress::NoDialog;
  state->focus_ring_visible = false;
  if (!state->confirm_dialog) return DialogPress::NoDialog;
  const std::uint8_t under =
      dialog_button_at(state_dialog_layout(*state.get()), static_cast<float>(x), static_cast<float>(y));
  return press_dialog_button(*state->confirm_dialog, under) ? DialogPress::Button : DialogPress::Missed;
}

bool on_mouse_wheel(std::int32_t x, std::int32_t y, float delta) {
  StateBorrow borrow = window_state_cell().borrow("on_mouse_wheel");
  if (!borrow || borrow->confirm_dialog) return false;
  SettingsWindowState& state = *borrow.get();
  const auto px = static_cast<float>(x);
  const auto py = static_cast<float>(y);
  // Under an open sheet the page does not move.
  if (state.layout.sheet_rect && !state.layout.sheet_rect->contains(px, py)) return false;
  const float step = std::round(state.scale * kWheelStep) * delta;
  if (state.layout.inner_scroll && state.layout.inner_scroll->viewport.contains(px, py)) {
    return scroll_inner_list(state, step);
  }
  scroll_page(state, step);
  return true;
}

bool on_close_request() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return false;
  if (std::optional<ConfirmDialog>& dialog = (*state)->confirm_dialog) {
    (void)answer_close(*dialog);
    return true;
  }
  // As Esc: the picker's loop sees the cancel, and the window stays.
  if (std::optional<FilePicker>& picker = (*state)->file_picker) {
    cancel_picker(*picker);
    return true;
  }
  return close_sheet(*state->get());
}

DialogRequestAnswer dialog_button_request(std::uintptr_t wparam, std::intptr_t lparam) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state || !(*state)->confirm_dialog) return {};
  const auto word = static_cast<std::uint64_t>(lparam);
  return answer_button_request(*(*state)->confirm_dialog, wparam, word >> 1, static_cast<std::uint8_t>(word & 1U));
}

AccessibilityActionResult perform_accessibility_action(const settings_uia::NodeRequest& request,
                                                       WindowHandle main_window) {
  std::optional<StateBorrow> borrow = window_state_cell().try_borrow();
  if (!borrow || !*borrow || (*borrow)->confirm_dialog) return {};
  SettingsWindowState& state = *borrow->get();
  std::optional<FocusTarget> target = focus_target_by_id(state, request.node_id);
  if (!target) return {};
  if (request.mode == NodeRequestMode::Query) {
    return {.value = target_is_on(state, *target) ? 3 : 1, .outcome = ActionOutcome::Answered};
  }
  // Scrolling may move the target; it is looked up again where it now lies.
  (void)scroll_into_view(state, target->rect);
  target = focus_target_by_id(state, request.node_id);
  if (!target) return {};
  if (request.mode == NodeRequestMode::Activate) {
    const settings_layout::Rect& r = target->rect;
    if (!on_setting_changed(state, r.x + r.width * 0.5F, r.y + r.height * 0.5F)) return {};
  } else {
    state.focus_ring_visible = true;
    state.focused_item_id = target->id;
    state.shown_tip = target->tip ? ShownTip{target->tip_row, TipMode::keyboard} : ShownTip{};
  }
  return {.value = 1,
          .outcome = ActionOutcome::Performed,
          .focus_window = target->text_field ? target->field_window : main_window};
}

std::optional<settings_uia::FoundNode> find_accessibility_node(double origin_x, double origin_y, std::string_view id) {
  std::optional<StateBorrow> borrow = window_state_cell().try_borrow();
  if (!borrow || !*borrow) return std::nullopt;
  const SettingsWindowState& state = *borrow->get();
  std::vector<settings_uia::AccessibleNode> nodes = build_accessibility_nodes(state, origin_x, origin_y);
  const auto found = std::ranges::find(nodes, id, &settings_uia::AccessibleNode::id);
  if (found == nodes.end()) return std::nullopt;
  const bool focus_target = find_focus_target(focus_targets(state), id).has_value();
  return settings_uia::FoundNode{std::move(*found), focus_target};
}

}  // namespace tavn::settings_window
