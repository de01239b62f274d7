// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where an English word and emoji go among the Chinese candidates: decided from the typed keys
// and the candidate texts alone, so the connection thread and the candidate worker decide alike.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct InlineMixInsert {
  std::string text;
  std::uint64_t position = 0;  // index in the list after every insert
  bool is_emoji = false;

  bool operator==(const InlineMixInsert&) const = default;
};

struct InlineMixPlan {
  std::vector<InlineMixInsert> inserts;  // ascending position
  std::vector<std::uint64_t> removals;   // indices into the candidate texts given

  bool operator==(const InlineMixPlan&) const = default;
};

// The English word of the keys goes first when they are no pinyin (an override word also when
// they begin a syllable), fifth when they spell pinyin; a candidate already at or above that place
// stays, one below it moves up. The emoji of the first text with any follow it directly.
InlineMixPlan inline_mix(std::string_view keys, std::span<const std::string_view> candidates, bool english, bool emoji);

// The plan carried out on the list it was made from: removals first (their indices are of the list
// as given), then the inserts in ascending position, each row made by make_row(text, is_emoji).
template <class Row, class MakeRow>
void apply_inline_mix_plan(std::vector<Row>& rows, InlineMixPlan plan, MakeRow make_row) {
  std::sort(plan.removals.begin(), plan.removals.end(), std::greater<>());
  for (const std::uint64_t index : plan.removals) {
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
  }
  for (const InlineMixInsert& insert : plan.inserts) {
    const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(insert.position, rows.size()));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), make_row(insert.text, insert.is_emoji));
  }
}

}  // namespace tavn
