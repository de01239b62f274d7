// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prediction_order.h"

#include <algorithm>
#include <numeric>

#include "ime_core/format/lexicon_access.h"

namespace tavn {

// Lists word ids by falling count. Counts of 3, 7 and 3 give the order 1, 0, 2, because the stable
// sort keeps equal counts in id order.
std::vector<std::uint32_t> build_prediction_order(const LexiconFile& lexicon) {
  // The cap keeps every id within 32 bits.
  const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(lexicon.word_count, UINT32_MAX));
  std::vector<std::uint32_t> counts(size);
  // A count that cannot be read is taken as 0, so its word sinks to the end instead of failing the
  // build.
  for (std::uint32_t id = 0; id < size; ++id) counts[id] = word_value_at(lexicon, id).value_or(0);
  std::vector<std::uint32_t> order(size);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return counts[a] > counts[b]; });
  return order;
}

}  // namespace tavn
