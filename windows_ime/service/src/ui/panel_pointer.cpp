// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_pointer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "shared_state/ui_post.h"
#include "ui/panel_action_buttons.h"
#include "ui/panel_actions.h"
#include "ui/panel_commands.h"
#include "ui/panel_hit_test.h"
#include "ui/panel_window.h"
#include "ui/tooltip.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

constexpr float kWheelStepDips = 48.0F;

void repaint(UiState& state) {
  if (state.ui) request_redraw(*state.ui);
}

const ToolPanelLayout* panel_layout(const UiState& state) {
  const auto* painted = std::get_if<PaintedPanel>(&state.layout);
  return painted != nullptr ? &painted->layout : nullptr;
}

std::uint64_t selected_row(const PanelState& panel) {
  return panel.kind == PanelKind::Clipboard ? panel.clip_selected : panel.phrase_selected;
}

void select_row(PanelState& panel, std::uint64_t row) {
  (panel.kind == PanelKind::Clipboard ? panel.clip_selected : panel.phrase_selected) = row;
}

bool same_target(const PanelTarget& pressed, const PanelTarget& released) {
  if (pressed.kind == PanelTargetKind::None || pressed.kind != released.kind) return false;
  switch (pressed.kind) {
    case PanelTargetKind::Button: return pressed.button == released.button;
    case PanelTargetKind::RowButton: return pressed.button == released.button && pressed.row == released.row;
    case PanelTargetKind::Row: return pressed.row == released.row;
    case PanelTargetKind::None: break;
  }
  return false;
}

WindowRect screen_rect(WindowHandle host, const PanelRect& rect) {
  const auto left = static_cast<std::int32_t>(rect.x);
  const auto top = static_cast<std::int32_t>(rect.y);
  const WindowPoint origin = client_to_screen(host, WindowPoint{0, 0}).value_or(WindowPoint{0, 0});
  return WindowRect{origin.x + left, origin.y + top, origin.x + left + static_cast<std::int32_t>(rect.width),
                    origin.y + top + static_cast<std::int32_t>(rect.height)};
}

// The hint of the row button or the header button under the pointer, hidden elsewhere.
void show_panel_tooltip(UiState& state, const ToolPanelLayout& layout, float x, float y) {
  std::optional<std::pair<std::string_view, PanelRect>> hint;
  for (const PanelRowAction& action : layout.row_actions) {
    if (panel_rect_contains(action.rect, x, y)) {
      hint.emplace(row_action_label_key(action.kind), action.rect);
      break;
    }
  }
  if (!hint) {
    for (const PanelHit& button : layout.hits) {
      if (!panel_rect_contains(button.rect, x, y)) continue;
      if (const std::string_view key = panel_button_tooltip_key(button.kind); !key.empty()) hint.emplace(key, button.rect);
      break;
    }
  }
  if (!hint) {
    tooltip_hide(state.tooltip);
    return;
  }
  const std::shared_ptr<const Settings> settings = ui_settings_snapshot(*state.ui);
  const UiTables tables = ui_string_tables(settings->ui_language);
  const std::uint32_t dpi = candidate_window_state_query(*state.ui).caret.dpi;
  tooltip_show(state.tooltip, state.host, screen_rect(state.host, hint->second), ui_text(tables, hint->first),
               panel_colors(*settings), dpi);
}

}  // namespace

std::string_view panel_button_tooltip_key(std::uint8_t button) {
  switch (static_cast<PanelButtonKind>(button)) {
    case PanelButtonKind::Close: return "a11y.window.close";
    case PanelButtonKind::AddPhrase: return "item.phrase.add";
    case PanelButtonKind::Manage: return "panel.clip.manage";
    default: return {};
  }
}

void panel_left_down(UiState& state, float x, float y) {
  state.pressed = CandidateTarget{};
  const ToolPanelLayout* layout = panel_layout(state);
  if (layout == nullptr) return;
  state.pressed_panel = panel_hit_test(*layout, x, y);
  state.pressed_row.reset();
  if (state.pressed_panel.kind == PanelTargetKind::RowButton) state.pressed_row = snapshot_panel_row(state, state.pressed_panel.row);
}

void panel_left_up(UiState& state, float x, float y) {
  tooltip_hide(state.tooltip);
  state.pressed = CandidateTarget{};
  const PanelTarget pressed = std::exchange(state.pressed_panel, PanelTarget{});
  const std::optional<PanelRow> pressed_row = std::exchange(state.pressed_row, std::nullopt);
  const ToolPanelLayout* layout = panel_layout(state);
  if (layout == nullptr) return;
  const PanelTarget released = panel_hit_test(*layout, x, y);
  if (same_target(pressed, released)) {
    switch (pressed.kind) {
      case PanelTargetKind::Button: run_panel_header_action(state, pressed.button); break;
      case PanelTargetKind::RowButton:
        // A row that changed between the press and the release is not the row the user meant.
        if (const std::optional<PanelRow> row = row_unchanged(snapshot_panel_row(state, pressed.row), pressed_row)) {
          apply_row_action(state, *row, pressed.button);
        }
        break;
      case PanelTargetKind::Row:
        run_ui_command(state, state.panel_owner, ui_command::CommitPanelEntry{pressed.row});
        break;
      case PanelTargetKind::None: break;
    }
    repaint(state);
  }
  if (std::holds_alternative<PaintedPanel>(state.layout)) panel_hover(state, x, y);
}

void panel_hover(UiState& state, float x, float y) {
  const ToolPanelLayout* layout = panel_layout(state);
  if (layout == nullptr || !state.ui) return;
  show_panel_tooltip(state, *layout, x, y);
  if (!state.tracking_leave) state.tracking_leave = track_mouse_event(kTmeLeave, state.host);
  const std::uint8_t previous = std::exchange(state.hovered_button, hit_test_kinds(layout->hits, x, y));
  const RectHit row = hit_test_rects(layout->item_rects, x, y);
  if (row.found && row.index != selected_row(state.panel)) {
    select_row(state.panel, row.index);
    repaint(state);
    return;
  }
  if (state.hovered_button != previous) repaint(state);
}

void scroll_panel(UiState& state, int delta) {
  const ToolPanelLayout* layout = panel_layout(state);
  if (layout == nullptr || !state.ui) return;
  state.pressed_panel = PanelTarget{};
  const std::uint32_t dpi = std::max(candidate_window_state_query(*state.ui).caret.dpi, 96U);
  const float step = kWheelStepDips * static_cast<float>(dpi) / 96.0F;
  state.panel_scroll = std::clamp(state.panel_scroll + static_cast<float>(delta) * step, 0.0F, layout->max_scroll);
  repaint(state);
}

bool queue_row_action(UiState& state, std::intptr_t lparam) {
  if (lparam == 0) return false;
  const CandidateButton* button = find_row_action_button(state, WindowHandle{static_cast<std::uint64_t>(lparam)});
  if (button == nullptr) return false;
  state.pending_row_action = PendingRowAction{*button->row, button->action, button->owner};
  (void)post_message(state.host, kUiRowActionMessage, 0, 0);
  return true;
}

void apply_pending_row_action(UiState& state) {
  std::optional<PendingRowAction> pending = std::exchange(state.pending_row_action, std::nullopt);
  // A panel another session opened since is not the one the action was shown on.
  if (!pending || pending->owner != state.panel_owner) return;
  apply_row_action(state, pending->row, pending->action);
  repaint(state);
}

}  // namespace tavn
