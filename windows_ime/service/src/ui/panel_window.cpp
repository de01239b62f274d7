// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_window.h"

#include <span>
#include <utility>

#include "platform/window_system/window_types.h"
#include "ui/candidate_placement.h"
#include "ui/candidate_window.h"
#include "gfx/clipboard_rows.h"
#include "ui/hud_reset.h"
#include "ui/layered_present.h"
#include "ui/panel_action_buttons.h"
#include "ui/show_no_activate.h"
#include "ui/ui_snapshots.h"
#include "ui/work_area.h"

namespace tavn {
ToolWindowColors panel_colors(const Settings& settings) {
  // The tool windows' colours follow only the theme's darkness and the app theme: skin 0 stands in.
  return tool_window_palette(resolve_skin_palette(Skin::Paper, resolve_dark_mode(settings.theme)), settings.app_theme);
}

ToolPanelView list_panel_view(const UiState& state, const UiTables& tables, const ToolWindowColors& colors,
                              std::uint32_t dpi, std::int64_t now, bool reveal_selected) {
  const PanelState& panel = state.panel;
  ToolPanelView view;
  if (panel.kind == PanelKind::Clipboard) {
    view.rows = relative_time_label(panel.clip_rows, now, tables);
    view.title = ui_text(tables, kClipboardTitleKey);
    if (state.confirm_clear_mode) {
      view.footer_buttons = {{static_cast<std::uint8_t>(PanelButtonKind::CancelClear), std::string(ui_text(tables, "ui.cancel"))},
                             {static_cast<std::uint8_t>(PanelButtonKind::ConfirmClear), std::string(ui_text(tables, "ui.clear"))}};
    } else {
      view.footer_buttons = {{static_cast<std::uint8_t>(PanelButtonKind::Clear), std::string(ui_text(tables, "ui.clear"))}};
    }
    view.empty_text = ui_text(tables, "msg.clipboard_empty");
    view.two_line_rows = true;
    view.selected = panel.clip_selected;
  } else {
    view.rows = tool_panel_items(std::span<const PhraseRow>(panel.phrase_rows));
    view.title = ui_text(tables, kPhraseTitleKey);
    view.header_buttons = {static_cast<std::uint8_t>(PanelButtonKind::AddPhrase),
                           static_cast<std::uint8_t>(PanelButtonKind::Manage)};
    view.empty_text = ui_text(tables, "msg.phrase_empty");
    view.selected = panel.phrase_selected;
  }
  view.colors = colors;
  view.scroll = state.panel_scroll;
  view.dpi = dpi;
  view.hovered_button = state.hovered_button;
  view.reveal_selected = reveal_selected;
  view.rtl = tables.table != nullptr && tables.table->rtl;
  return view;
}

void show_list_panel(UiState& state) {
  reset_hud_state(state);
  if (state.panel.kind == PanelKind::Emoji || state.panel.kind == PanelKind::None || !state.ui || !state.fonts) {
    hide_candidate_window(state);
    return;
  }
  const CandidateWindowView copy = candidate_window_state_query(*state.ui);
  const std::shared_ptr<const Settings> settings = ui_settings_snapshot(*state.ui);
  const UiTables tables = ui_string_tables(settings->ui_language);
  const bool reveal = std::exchange(state.reveal_selected, false);
  const ToolPanelView view = list_panel_view(state, tables, panel_colors(*settings), copy.caret.dpi,
                                             unix_seconds(state.panel_services.clock()), reveal);
  std::optional<std::pair<Pixmap, ToolPanelLayout>> painted = paint_tool_panel(view, *state.fonts, &state.panel_row_cache);
  if (!painted) {
    hide_candidate_window(state);
    return;
  }
  state.panel_scroll = painted->second.scroll;
  const auto w = static_cast<std::int32_t>(painted->first.width());
  const auto h = static_cast<std::int32_t>(painted->first.height());
  const PlacementScale scale = placement_scale(copy.caret.dpi);
  const WindowRect work = work_area_near(WindowPoint{copy.caret.x, copy.caret.y});
  // The card, not its shadow, is what sits beside the caret.
  const WindowPoint card = place_beside_caret(copy.caret, w - 2 * scale.inset, h - 2 * scale.inset, work, scale.gap);
  if (present_layered(state.host, painted->first, card.x - scale.inset, card.y - scale.inset, 255) != 0) return;
  // The window's origin is the pixmap's: the layout's pixels are client pixels.
  state.layout = PaintedPanel{std::move(painted->second)};
  sync_row_action_buttons(state, std::get<PaintedPanel>(state.layout).layout, tables);
  show_no_activate(state.host, state.shown);
  state.width = w;
  state.height = h;
}

}  // namespace tavn
