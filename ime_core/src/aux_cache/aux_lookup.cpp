// SPDX-License-Identifier: Apache-2.0
#include "ime_core/aux_cache/aux_lookup.h"

#include <algorithm>

namespace tavn {

// Copies a key's values out of the sorted key tables, starting from the table's lower bound.
// aux_lookup_all gives nullopt only when cancelled and an empty list for an absent key, while
// aux_lookup_one gives nullopt for an absent key and an empty list for a key without values.
std::optional<std::vector<std::uint32_t>> aux_lookup_all(const KeyList& table, std::string_view key,
                                                        std::size_t entry_count, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return std::nullopt;
  // A count beyond the table would read past it; the table's own size bounds the walk.
  const std::size_t count = std::min(entry_count, table.size());
  std::vector<std::uint32_t> values;
  // Duplicates of a key lie side by side and lower_bound lands on the first, so the walk can stop
  // at the first different key.
  for (std::size_t i = table.lower_bound(key); i < count; ++i) {
    if (is_cancelled(cancel)) return std::nullopt;
    if (values.size() == kAuxLookupMaxValues || table.key_at(i) != key) break;
    values.push_back(table.value_at(i));
  }
  return values;
}

std::optional<std::vector<std::uint32_t>> aux_lookup_one(const KeyIdTable& table, std::string_view key) {
  const std::size_t i = table.lower_bound(key);
  if (i >= table.key_count() || table.key_at(i) != key) return std::nullopt;
  const IndexRange range = table.value_range(i);
  std::vector<std::uint32_t> values;
  if (range.first >= range.end) return values;
  values.reserve(range.size());
  for (std::size_t j = range.first; j < range.end; ++j) values.push_back(table.value_at(j));
  return values;
}

}  // namespace tavn
