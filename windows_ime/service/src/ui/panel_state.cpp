// SPDX-License-Identifier: Apache-2.0
#include "ui/panel_state.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "dirs/install_dirs.h"
#include "phrase/phrase_file.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

constexpr std::int64_t kLatestStamp = std::numeric_limits<std::int64_t>::max();

void record_phrase_use(const std::filesystem::path& path, const std::string& id, std::uint64_t now_ms) {
  // A first look without the lock: a phrase deleted meanwhile (or a file that cannot be read)
  // leaves the file exactly as it is.
  if (!read_phrases_file(path, ui_log()).contains(id)) return;
  // Stamped on the file as it is under its lock, so an edit another writer made since stays.
  auto written = change_phrases_file(
      path,
      [&](PhraseTable& table) {
        const auto found = table.find(id);
        if (found != table.end()) found->second.last_used = phrase_use_stamp(table, now_ms);
      },
      ui_log());
  if (!written) ui_log().write(LogLevel::Warn, written.error());
}

// Every outcome here is handled.
PanelOutcome handled(bool open, bool changed) {
  PanelOutcome outcome;
  outcome.handled = true;
  outcome.open = open;
  outcome.changed = changed;
  return outcome;
}

}  // namespace

std::int64_t phrase_use_stamp(const PhraseTable& table, std::uint64_t now_ms) {
  std::int64_t latest = 0;
  for (const auto& [id, entry] : table) latest = std::max(latest, entry.last_used);
  const std::int64_t above = latest == kLatestStamp ? latest : latest + 1;
  const std::int64_t now =
      now_ms > static_cast<std::uint64_t>(kLatestStamp) ? kLatestStamp : static_cast<std::int64_t>(now_ms);
  return std::max(now, above);
}

PanelState new_panel_state() { return new_panel_state(resolve_data_dir()); }

PanelState new_panel_state(const std::filesystem::path& data_dir) {
  PanelState state;
  state.recent_path = emoji_recent_path(data_dir);
  state.phrases_path = data_dir / "phrases.tsv";
  return state;
}

bool close_panel(PanelState& state) {
  const bool was_open = state.kind != PanelKind::None;
  state.kind = PanelKind::None;
  state.emoji.reset();
  state.clip_rows.clear();
  state.phrase_rows.clear();
  state.clip_selected = 0;
  state.phrase_selected = 0;
  return was_open;
}

PanelOutcome toggle_phrase_panel(PanelState& state, const UiTables& tables) {
  if (state.kind == PanelKind::Phrases) {
    close_panel(state);
    return handled(false, true);
  }
  std::vector<PhraseRow> rows = std::exchange(state.prepared_phrase_rows, {});
  close_panel(state);
  if (rows.empty()) {
    PanelOutcome outcome = handled(false, false);
    outcome.notice = localized_text(tables, kPhrasePanelEmptyKey);
    return outcome;
  }
  state.phrase_rows = std::move(rows);
  state.phrase_selected = 0;
  state.kind = PanelKind::Phrases;
  return handled(true, true);
}

PanelOutcome commit_phrase_row(PanelState& state, std::uint64_t row, const PanelServices& services) {
  if (row >= state.phrase_rows.size()) return handled(true, true);
  const std::string id = state.phrase_rows[row].id;
  std::string text = state.phrase_rows[row].text;
  if (state.phrases_path) {
    record_phrase_use(*state.phrases_path, id, unix_time_ms(services.clock()));
  }
  return finish_panel_with_commit(state, std::move(text), services);
}

PanelOutcome finish_panel_with_commit(PanelState& state, std::optional<std::string> text,
                                      const PanelServices& services) {
  if (!text) return handled(true, true);
  if (!state.incognito && state.emoji) {
    if (auto written = services.write_recents(state.recent_path, state.emoji->recents); !written) {
      ui_log().write(LogLevel::Warn, std::string(kRecentsWriteFailed) + written.error());
    }
  }
  close_panel(state);
  PanelOutcome outcome = handled(false, true);
  outcome.commit = std::move(text);
  return outcome;
}

}  // namespace tavn
