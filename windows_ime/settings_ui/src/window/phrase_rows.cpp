// SPDX-License-Identifier: Apache-2.0
#include "window/phrase_rows.h"

#include <algorithm>
#include <string>

#include "log/service_log.h"
#include "phrase/phrase_file.h"
#include "session/panel_feeds.h"
#include "store/settings_store.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

// What reading phrases.tsv warns of (lines skipped, a failed rewrite) goes to the program's log.
ServiceLogSink phrase_log;

constexpr std::string_view kDetailSeparator = " \u00B7 ";

void place_edited_phrase(SettingsWindowState& state, const std::vector<PhraseEntry>& ordered) {
  state.edited_phrase_row.reset();
  if (!state.edited_phrase_id) return;
  const auto found = std::ranges::find(ordered, *state.edited_phrase_id, &PhraseEntry::id);
  if (found == ordered.end()) {
    state.edited_phrase_id.reset();
    return;
  }
  state.edited_phrase_row = static_cast<std::size_t>(found - ordered.begin());
}

}  // namespace

std::string one_line_phrase_text(std::string_view text) {
  std::string line(text);
  std::ranges::replace_if(line, [](char c) { return c == '\t' || c == '\n'; }, ' ');
  return line;
}

std::string phrase_detail(const PhraseEntry& entry, const UiTables& strings) {
  std::string detail;
  if (entry.pinned) detail = localized_text(strings, "item.phrase.pinned");
  if (!entry.shortcut.empty()) {
    if (!detail.empty()) detail += kDetailSeparator;
    detail += localized_text(strings, "item.ux.txt.phrase_code");
    detail += ' ';
    detail += entry.shortcut;
  }
  return detail;
}

std::vector<settings_model::PhraseItem> phrase_items(const std::vector<PhraseEntry>& ordered, const UiTables& strings) {
  std::vector<settings_model::PhraseItem> items;
  items.reserve(ordered.size());
  for (const PhraseEntry& entry : ordered) {
    items.push_back(settings_model::PhraseItem{.text = one_line_phrase_text(entry.text),
                                               .shortcut = entry.shortcut,
                                               .pinned = entry.pinned,
                                               .id = entry.id,
                                               .detail = phrase_detail(entry, strings)});
  }
  return items;
}

void reload_phrases(SettingsWindowState& state) {
  const PhraseTable table = read_phrases_file(data_paths_in(state.data_dir).phrases, phrase_log);
  state.phrase_order_recent = state.settings.phrase_recent_first;
  state.page_data.phrase_recent_first = state.phrase_order_recent;
  const std::vector<PhraseEntry> ordered = order_phrase_entries(table, state.phrase_order_recent);
  state.page_data.phrases = phrase_items(ordered, state_ui_tables(state));
  place_edited_phrase(state, ordered);
}

}  // namespace tavn::settings_window
