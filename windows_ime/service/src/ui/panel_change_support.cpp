// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_change_support.h"

#include <string>

#include "session/panel_feeds.h"
#include "shared_state/popup.h"
#include "shared_state/ui_post.h"
#include "store/phrase_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/panel_actions.h"
#include "ui/ui_log.h"
#include "ui/ui_snapshots.h"

namespace tavn {
namespace {

constexpr std::uint64_t kFailureNoticeSeconds = 3;

}  // namespace

std::shared_ptr<const Settings> panel_settings(UiState& state) {
  return state.ui ? ui_settings_snapshot(*state.ui) : std::make_shared<const Settings>();
}

void report_panel_change_failure(UiState& state, std::string_view error) {
  ui_log().write(LogLevel::Warn, std::string(error));
  if (!state.ui) return;
  const UiTables tables = ui_string_tables(panel_settings(state)->ui_language);
  show_timed_notice(state.ui, localized_text(tables, kPanelChangeFailedKey), kFailureNoticeSeconds);
}

std::uint64_t clamped_selection(std::uint64_t selected, std::size_t rows) {
  if (rows == 0) return 0;
  return std::min<std::uint64_t>(selected, rows - 1);
}

void reload_clip_rows(UiState& state) {
  if (!state.store) return;
  state.panel.clip_rows = list_clipboard_items(*state.store);
  state.panel.clip_selected = clamped_selection(state.panel.clip_selected, state.panel.clip_rows.size());
}

void reload_phrase_rows(UiState& state) {
  if (!state.store) return;
  const bool recent_first = panel_settings(state)->phrase_recent_first;
  state.panel.phrase_rows = list_phrase_items(order_phrase_entries(*current_phrases(*state.store), recent_first));
  state.panel.phrase_selected = clamped_selection(state.panel.phrase_selected, state.panel.phrase_rows.size());
}

void request_panel_redraw(UiState& state) {
  if (state.ui) request_redraw(*state.ui);
}

}  // namespace tavn
