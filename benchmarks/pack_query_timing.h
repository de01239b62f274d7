// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the benchmarks that time queries on the default packs share: the words typed most often,
// and the percentiles of per-query times.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/format/lexicon_access.h"

namespace tavn::bench {

// The `limit` most frequent words of the lexicon, most frequent first.
inline std::vector<std::string> frequent_words(const LexiconFile& lexicon, std::size_t limit) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_count;  // (count, id)
  for (std::uint32_t id = 0; id < lexicon.word_count; ++id) {
    const auto count = word_value_at(lexicon, id);
    if (count) by_count.emplace_back(*count, id);
  }
  const std::size_t n = std::min(limit, by_count.size());
  std::partial_sort(by_count.begin(), by_count.begin() + n, by_count.end(), std::greater<>());
  std::vector<std::string> words;
  for (std::size_t i = 0; i < n; ++i) {
    const auto text = word_text(lexicon, by_count[i].second);
    if (text) words.emplace_back(*text);
  }
  return words;
}

// The value at `share` (0.5 the median) of the sorted values; the values must not be empty.
inline double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

}  // namespace tavn::bench
