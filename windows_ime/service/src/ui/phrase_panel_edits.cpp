// SPDX-License-Identifier: Apache-2.0
#include "ui/phrase_panel_edits.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "ime_core/base/result.h"
#include "phrase/phrase_entry.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "ui/clipboard_capture.h"
#include "ui/panel_actions.h"
#include "ui/panel_change_support.h"
#include "ui/phrase_ids.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// The table to save, or nothing when there is nothing to change.
using PhraseEdit = std::function<Result<std::optional<PhraseTable>>(const PhraseTable&)>;

// The edit sees the published table while the store's write lock is held, so no other writer of
// the service changes it between the look and the write. True when a table was saved.
Result<bool> edit_phrase_store(SettingsStore& store, const PhraseEdit& edit) {
  auto writing = store.write_mutex.lock();
  if (!writing) return fail(std::string(kPoisonedLockError));
  Result<std::optional<PhraseTable>> next = edit(*current_phrases(store));
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return false;
  if (Result<void> saved = load_phrase_file(store, **next); !saved) return std::unexpected(std::move(saved.error()));
  return true;
}

// One below the lowest order, so the new phrase sorts first; -1 in an empty table.
std::int64_t order_before_all(const PhraseTable& table) {
  if (table.empty()) return -1;
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  for (const auto& [id, entry] : table) lowest = std::min(lowest, entry.sort_order);
  // The lowest order there is stays shared rather than wrapping to the highest.
  return lowest == std::numeric_limits<std::int64_t>::min() ? lowest : lowest - 1;
}

}  // namespace

void add_clipboard_phrase(UiState& state) {
  if (!state.store) return;
  const std::optional<std::string> text = read_clipboard_text(state.host, state.clipboard.sleep);
  if (!text || trim_white_space(*text).empty()) return;
  const std::string id = new_phrase_id(state.panel_services.clock);
  const std::uint64_t now_ms = unix_time_ms(state.panel_services.clock());
  const Result<bool> added = edit_phrase_store(*state.store, [&](const PhraseTable& table) -> Result<std::optional<PhraseTable>> {
    std::optional<PhraseEntry> entry = make_phrase_entry(id, *text, "", order_before_all(table));
    if (!entry) return std::optional<PhraseTable>();
    entry->last_used = phrase_use_stamp(table, now_ms);
    PhraseTable next = table;
    next.insert_or_assign(entry->id, std::move(*entry));
    return std::optional<PhraseTable>(std::move(next));
  });
  if (!added) {
    report_panel_change_failure(state, added.error());
    return;
  }
  if (*added) reload_phrase_rows(state);
}

void change_phrase_row(UiState& state, const PhraseRow& row, RowActionKind action) {
  if (!state.store) return;
  const Result<bool> changed = edit_phrase_store(*state.store, [&](const PhraseTable& table) -> Result<std::optional<PhraseTable>> {
    const auto found = table.find(row.id);
    if (found == table.end()) return fail(std::string(kPhraseDeletedError));
    const PhraseEntry& held = found->second;
    if (held.text != row.text || held.shortcut != row.shortcut || held.pinned != row.pinned) {
      return fail(std::string(kPhraseChangedError));
    }
    PhraseTable next = table;
    if (action == RowActionKind::Delete) {
      next.erase(row.id);
    } else {
      next.at(row.id).pinned = action == RowActionKind::Pin;
    }
    return std::optional<PhraseTable>(std::move(next));
  });
  if (!changed) {
    report_panel_change_failure(state, changed.error());
    // The store cannot be read while its lock is broken: the rows shown stay.
    if (changed.error() == kPoisonedLockError) return;
  }
  reload_phrase_rows(state);
}

}  // namespace tavn
