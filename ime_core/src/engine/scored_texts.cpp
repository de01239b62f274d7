// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/scored_texts.h"

#include <algorithm>

namespace tavn {

// Turns a score map into a list and sorts such lists. Extracting nodes makes the keys movable, so
// no string is copied, and the stable sort keeps ties in their incoming order before the cut.
std::vector<ScoredText> collect_scored_texts(ScoreMap&& map) {
  std::vector<ScoredText> list;
  list.reserve(map.size());
  while (!map.empty()) {
    auto node = map.extract(map.begin());
    list.push_back({std::move(node.key()), node.mapped()});
  }
  return list;
}

void sort_by_score_descending(std::vector<ScoredText>& list, std::size_t limit) {
  std::stable_sort(list.begin(), list.end(), score_descending);
  if (list.size() > limit) list.resize(limit);
}

}  // namespace tavn
