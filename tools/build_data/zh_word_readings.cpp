// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_word_readings.h"

#include <algorithm>
#include <queue>
#include <string>
#include <utility>

namespace tavn::builddata {

namespace {

// Ties between combinations of equal weight are found by popping past the last kept weight; a
// word of many equally weighed polyphones stops here.
constexpr std::size_t kMaxCombinationsVisited = 4096;

// One way to read the word, as a node of the search in heaviest(). The weight is stored so that
// the queue can compare nodes without multiplying again, so it must be set after each change to
// choice.
struct Combination {
  double weight = 0.0;
  std::vector<std::uint32_t> choice;  // reading index per character
  std::size_t last_raised = 0;        // successors raise this position or later, so none repeats
};

// std::priority_queue keeps its greatest element on top, so the lighter combination compares as
// less. Equal weights put the lexicographically smaller choice on top, which fixes which ties are
// visited when the visit limit cuts them off.
struct LighterLast {
  bool operator()(const Combination& a, const Combination& b) const {
    if (a.weight != b.weight) return a.weight < b.weight;
    return a.choice > b.choice;
  }
};

double weight_of(std::span<const std::vector<CharReading>* const> chars, const std::vector<std::uint32_t>& choice) {
  double weight = 1.0;
  for (std::size_t i = 0; i < chars.size(); ++i) weight *= (*chars[i])[choice[i]].weight;
  return weight;
}

ZhReading reading_of(std::span<const std::vector<CharReading>* const> chars, const Combination& c) {
  ZhReading reading{.spelling = {}, .weight = c.weight};
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) reading.spelling += '\'';
    reading.spelling += (*chars[i])[c.choice[i]].syllable;
  }
  return reading;
}

// The heaviest combinations in order of weight, with every combination that ties the last one.
std::vector<Combination> heaviest(std::span<const std::vector<CharReading>* const> chars, std::size_t best) {
  std::priority_queue<Combination, std::vector<Combination>, LighterLast> queue;
  Combination first{.weight = 0.0, .choice = std::vector<std::uint32_t>(chars.size(), 0), .last_raised = 0};
  first.weight = weight_of(chars, first.choice);
  queue.push(std::move(first));
  std::vector<Combination> out;
  while (!queue.empty() && out.size() < kMaxCombinationsVisited) {
    // Weights leave the queue in descending order, because each list is best first and raising an
    // index cannot make the product heavier. With best = 2 and weights 0.5, 0.2, 0.2, 0.1 the
    // third is still taken, as 0.2 is not below out[1], and the loop ends at 0.1.
    if (out.size() >= best && queue.top().weight < out[best - 1].weight) break;
    Combination c = queue.top();
    queue.pop();
    // For two characters (0,0) yields (1,0) and (0,1). The latter has last_raised 1 and so cannot
    // raise position 0, which leaves (1,0) as the one way to (1,1).
    for (std::size_t i = c.last_raised; i < chars.size(); ++i) {
      if (c.choice[i] + 1 >= chars[i]->size()) continue;
      Combination next{.weight = 0.0, .choice = c.choice, .last_raised = i};
      ++next.choice[i];
      next.weight = weight_of(chars, next.choice);
      queue.push(std::move(next));
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

std::vector<ZhReading> combine_word_readings(std::span<const std::vector<CharReading>* const> chars,
                                             std::size_t best) {
  if (chars.empty() || best == 0) return {};
  const auto heavier_first = [](const ZhReading& a, const ZhReading& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.spelling < b.spelling;
  };
  // Characters list each syllable once, so different combinations never share a spelling.
  std::vector<std::pair<ZhReading, Combination>> kept;
  for (Combination& c : heaviest(chars, best)) {
    ZhReading reading = reading_of(chars, c);
    kept.emplace_back(std::move(reading), std::move(c));
  }
  // The queue broke ties by reading index, the result breaks them by spelling, so the ties have to
  // be sorted again before the cut below.
  std::sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) { return heavier_first(a.first, b.first); });
  if (kept.size() > best) kept.resize(best);

  std::vector<ZhReading> readings;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    for (std::uint32_t k = 0; k < chars[i]->size(); ++k) {
      // Tested after the cut, so a reading used only by a dropped combination counts as unused.
      const bool used = std::any_of(kept.begin(), kept.end(), [&](const auto& r) { return r.second.choice[i] == k; });
      if (used) continue;
      // Index 0 is each other character's best reading, so this is the heaviest combination with
      // reading k at position i.
      Combination c{.weight = 0.0, .choice = std::vector<std::uint32_t>(chars.size(), 0), .last_raised = 0};
      c.choice[i] = k;
      c.weight = weight_of(chars, c.choice);
      readings.push_back(reading_of(chars, c));
    }
  }
  for (auto& [reading, c] : kept) readings.push_back(std::move(reading));
  // The result can be longer than best: one character with 10 readings and best = 8 gives 8 kept
  // and 2 added.
  std::sort(readings.begin(), readings.end(), heavier_first);
  return readings;
}

}  // namespace tavn::builddata
