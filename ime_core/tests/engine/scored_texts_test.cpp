// SPDX-License-Identifier: Apache-2.0
// Offering scores into a text map and the orders of scored lists.
#include "ime_core/engine/scored_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavn {
namespace {

TEST(OfferScore, KeepsTheHighestScoreStartingFromZero) {
  ScoreMap map;
  offer_score(map, "a", 0.5);
  offer_score(map, "a", 0.25);
  offer_score(map, "a", std::numeric_limits<double>::quiet_NaN());
  offer_score(map, "b", -1.0);  // enters at 0.0, which a negative score does not beat
  offer_score(map, "c", std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(map, ScoreMap({{"a", 0.5}, {"b", 0.0}, {"c", 0.0}}));
}

TEST(ScoredTexts, CollectedAndSortedByScoreThenTextWithNaNLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<ScoredText> list = {{"abd", 1.0}, {"x", nan}, {"abc", 1.0}, {"ab", 1.0}, {"z", 2.0}, {"y", nan}};
  sort_by_score_descending(list, 5);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], (ScoredText{"z", 2.0}));
  EXPECT_EQ(list[1].text, "ab");
  EXPECT_EQ(list[2].text, "abc");
  EXPECT_EQ(list[3].text, "abd");
  EXPECT_EQ(list[4].text, "x");

  ScoreMap map = {{"p", 0.1}, {"q", 0.2}};
  std::vector<ScoredText> collected = collect_scored_texts(std::move(map));
  sort_by_score_descending(collected, 10);
  EXPECT_EQ(collected, (std::vector<ScoredText>{{"q", 0.2}, {"p", 0.1}}));
}

}  // namespace
}  // namespace tavn
