// SPDX-License-Identifier: Apache-2.0
#pragma once
// Maps from a candidate text to its score, as the query roots build them, and the orders their
// lists are sorted in. Every order here is total even over NaN, so no comparator ever sees an
// order that std::sort cannot handle.
#include <algorithm>
#include <cmath>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/bytewise.h"
#include "ime_core/base/text_map.h"

namespace tavn {

using ScoreMap = TextMap<double>;

struct ScoredText {
  std::string text;
  double score = 0.0;
  friend bool operator==(const ScoredText&, const ScoredText&) = default;
};

// Offers a candidate: an absent text enters at 0.0, then takes score when that is greater
// (a NaN score never replaces anything).
inline void offer_score(ScoreMap& map, std::string_view text, double score) {
  auto it = map.find(text);
  if (it == map.end()) it = map.emplace(std::string(text), 0.0).first;
  if (score > it->second) it->second = score;
}

// Empties the map into a list, moving its texts; the order is unspecified, callers sort.
std::vector<ScoredText> collect_scored_texts(ScoreMap&& map);

// Higher scores first, a NaN after every number; equal scores by text bytewise (a prefix first).
inline bool score_descending(const ScoredText& a, const ScoredText& b) {
  const bool a_nan = std::isnan(a.score);
  const bool b_nan = std::isnan(b.score);
  if (a_nan != b_nan) return b_nan;
  if (!a_nan && a.score != b.score) return a.score > b.score;
  return bytewise_less(a.text, b.text);
}

// Lower values first, a NaN after every number; equal values by text bytewise.
inline bool value_ascending(double a, std::string_view a_text, double b, std::string_view b_text) {
  const bool a_nan = std::isnan(a);
  const bool b_nan = std::isnan(b);
  if (a_nan != b_nan) return b_nan;
  if (!a_nan && a != b) return a < b;
  return bytewise_less(a_text, b_text);
}

// A sum of many probabilities, added smallest first from -0.0 so that small ones are not lost
// against a large one; the sort's order is total, so a NaN cannot break it.
inline double ascending_sum(std::vector<double> terms) {
  std::sort(terms.begin(), terms.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
  double sum = -0.0;
  for (const double term : terms) sum += term;
  return sum;
}

// Stable sort by score_descending, then at most limit entries kept.
void sort_by_score_descending(std::vector<ScoredText>& list, std::size_t limit);

}  // namespace tavn
