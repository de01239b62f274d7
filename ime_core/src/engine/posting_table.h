// SPDX-License-Identifier: Apache-2.0
#pragma once
// Lists of ids per key, gathered as (key, id) postings and then grouped: one sort puts each key's
// postings together in rank order, so no per-key map is needed and the result never depends on
// hashing. Keys are views that must outlive the call.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/aux_cache/key_tables.h"

namespace tavn::posting_table {

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Posting needs members key (std::string_view) and id (u32); rank_before orders two postings of
// one key, best first. With distinct_ids an id is kept once per key.
template <class Posting, class RankBefore>
Result<KeyIdTable> group(std::vector<Posting>& postings, RankBefore rank_before, std::size_t max_per_key,
                         bool distinct_ids) {
  std::sort(postings.begin(), postings.end(), [&](const Posting& a, const Posting& b) {
    int order = a.key.compare(b.key);
    if (order != 0) return order < 0;
    return rank_before(a, b);
  });
  KeyIdTableBuilder builder;
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < postings.size();) {
    std::size_t end = i;
    ids.clear();
    for (; end < postings.size() && postings[end].key == postings[i].key; ++end) {
      if (ids.size() == max_per_key) continue;
      std::uint32_t id = postings[end].id;
      if (distinct_ids && std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
      ids.push_back(id);
    }
    builder.add(postings[i].key, ids);
    i = end;
  }
  return builder.finish();
}

}  // namespace tavn::posting_table
