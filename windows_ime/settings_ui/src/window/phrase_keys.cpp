// SPDX-License-Identifier: Apache-2.0
// Moving a phrase with the arrow keys on its drag handle: only among its neighbours of the same
// pin state, and not while the list is ordered by use.
#include <algorithm>

#include "model/row_ids.h"
#include "window/focus_nav.h"
#include "window/phrase_edit_actions.h"

namespace tavn::settings_window {
namespace {

bool is_phrase_index(const SettingsWindowState& state, std::int64_t index) {
  return index >= 0 && static_cast<std::uint64_t>(index) < state.page_data.phrases.size();
}

}  // namespace

std::optional<std::string> move_phrase_by_key(SettingsWindowState& state, const UiTables& texts, std::int64_t index,
                                              std::int64_t step) {
  std::int64_t neighbour = 0;
  if (__builtin_add_overflow(index, step, &neighbour) || !is_phrase_index(state, index) ||
      !is_phrase_index(state, neighbour)) {
    return localized_text(texts, "msg.phrase_not_found");
  }
  // The move itself refuses a neighbour of the other pin state and a list ordered by use.
  const std::string id = state.page_data.phrases[static_cast<std::size_t>(index)].id;
  const std::string target = state.page_data.phrases[static_cast<std::size_t>(neighbour)].id;
  const Result<std::string> moved = move_phrase(state, id, target, step > 0);
  if (!moved) return moved.error();
  // The page was rebuilt from phrases.tsv: the focus goes where the phrase is shown now.
  const auto& phrases = state.page_data.phrases;
  if (!moved->empty()) {
    if (const auto shown = std::ranges::find(phrases, id, &settings_model::PhraseItem::id); shown != phrases.end()) {
      (void)focus_follows_phrase(state, static_cast<std::uint64_t>(shown - phrases.begin()));
    }
  }
  return std::nullopt;
}

bool focus_follows_phrase(SettingsWindowState& state, std::uint64_t phrase_index) {
  const std::vector<settings_model::PageRow>* rows = current_page_rows(state);
  if (rows == nullptr) return false;
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const settings_model::PageRow& row = (*rows)[r];
    if (!row.reorder || row.reorder_index != phrase_index) continue;
    state.focused_item_id = settings_model::accessible_row_id(row, r) + ".handle";
    return true;
  }
  return false;
}

}  // namespace tavn::settings_window
