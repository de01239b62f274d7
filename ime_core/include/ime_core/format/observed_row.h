// SPDX-License-Identifier: Apache-2.0
#pragma once
// One observed row of a version 5 lexicon's source model, checked against the engine's retained
// mass for it. Its entries stay in the lexicon map, so a row must not outlive its engine.
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

// (next character, summed count) pairs, characters strictly ascending. Polymorphic, so that the
// lists an engine keeps for all its requests can live in the engine's own memory.
using CharCounts = std::pmr::vector<std::pair<char32_t, std::uint64_t>>;

using RowGroupMemo = PmrTextMap<std::shared_ptr<const CharCounts>>;

struct ObservedRow {
  RowSlice entries;  // (word id, coefficient) in ascending id order
  std::uint64_t full_mass = 0;
  std::uint64_t backoff_mass = 0;  // full mass - retained mass
  // The row's entries grouped by the character after a prefix, by prefix. A row belongs to one
  // query on one thread, so the memo is filled through a const row without a lock; its nodes come
  // from the memory the query gives, so the row must not outlive that either.
  mutable RowGroupMemo group_memo;
};

}  // namespace tavn
