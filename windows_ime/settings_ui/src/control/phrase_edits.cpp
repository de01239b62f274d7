// SPDX-License-Identifier: Apache-2.0
#include "control/phrase_edits.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "session/panel_feeds.h"

namespace tavn::settings_control {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::optional<std::size_t> position_of(const std::vector<PhraseEntry>& entries, std::string_view id) {
  const auto found = std::ranges::find(entries, id, &PhraseEntry::id);
  if (found == entries.end()) return std::nullopt;
  return static_cast<std::size_t>(found - entries.begin());
}

}  // namespace

bool add_phrase_entry(PhraseTable& table, PhraseEntry entry, std::int64_t now_ms) {
  if (table.contains(entry.id)) return false;
  entry.sort_order = -1;
  entry.last_used = std::max<std::int64_t>(now_ms, 1);
  if (!table.empty()) {
    std::int64_t smallest = kMax;
    std::int64_t latest = kMin;
    for (const auto& [id, held] : table) {
      smallest = std::min(smallest, held.sort_order);
      latest = std::max(latest, held.last_used);
    }
    // Kept at the ends of the range rather than wrapping round to the other end of the list.
    entry.sort_order = smallest == kMin ? kMin : smallest - 1;
    entry.last_used = std::max(now_ms, latest == kMax ? kMax : latest + 1);
  }
  entry.pinned = false;
  const std::string id = entry.id;
  table.emplace(id, std::move(entry));
  return true;
}

PhraseEditOutcome save_phrase_edit(PhraseTable& table, std::string_view id, std::string_view text,
                                   std::string_view shortcut) {
  const auto held = table.find(std::string(id));
  if (held == table.end()) return PhraseEditOutcome::refused;
  std::optional<PhraseEntry> edited = make_phrase_entry(id, text, shortcut, held->second.sort_order);
  if (!edited) return PhraseEditOutcome::refused;
  edited->id = held->first;
  edited->pinned = held->second.pinned;
  edited->last_used = held->second.last_used;
  if (*edited == held->second) return PhraseEditOutcome::unchanged;
  held->second = std::move(*edited);
  return PhraseEditOutcome::changed;
}

bool flip_phrase_pin(PhraseTable& table, std::string_view id) {
  const auto held = table.find(std::string(id));
  if (held == table.end()) return false;
  held->second.pinned = !held->second.pinned;
  return true;
}

bool move_phrase_entry(PhraseTable& table, std::string_view source_id, std::string_view target_id, bool after) {
  if (source_id == target_id) return false;
  const std::vector<PhraseEntry> display = order_phrase_entries(table, false);
  const std::optional<std::size_t> i = position_of(display, source_id);
  const std::optional<std::size_t> j = position_of(display, target_id);
  if (!i || !j) return false;
  const bool pinned = display[*i].pinned;
  if (display[*j].pinned != pinned) return false;
  const std::size_t f = *j + (after ? 1 : 0) - (*i < *j ? 1 : 0);
  if (f == *i) return false;

  // The source's group in display order, the source taken out and put in again at f.
  std::vector<std::string> group;
  std::size_t first = display.size();
  for (std::size_t k = 0; k < display.size(); ++k) {
    if (display[k].pinned != pinned) continue;
    first = std::min(first, k);
    group.push_back(display[k].id);
  }
  std::string moved = std::move(group[*i - first]);
  group.erase(group.begin() + static_cast<std::ptrdiff_t>(*i - first));
  group.insert(group.begin() + static_cast<std::ptrdiff_t>(f - first), std::move(moved));

  // The group's places in the list order are filled by the group's new order; every place is
  // numbered afresh from 0. The list is taken whole before any number changes.
  auto next = group.begin();
  std::int64_t k = 0;
  for (PhraseEntry* entry : phrases_in_list_order(table)) {
    PhraseEntry* placed = entry->pinned == pinned ? &table.find(*next++)->second : entry;
    placed->sort_order = k++;
  }
  return true;
}

}  // namespace tavn::settings_control
