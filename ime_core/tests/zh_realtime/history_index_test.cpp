// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

// Checks that a history is told apart by both word slots and by the sentence-start flag, and stays
// findable as the index grows. Ten closely related keys go in first, 990 more follow, and then
// every lookup is repeated against the stored values.
TEST(HistoryIndex, AbsentWordsAndTheSentenceStartFlagTellHistoriesApart) {
  HistoryIndex index;
  EXPECT_EQ(index.find({}, false), HistoryIndex::kAbsent);
  // Absent words are stored as 0, yet a history with word 0 is another history.
  const std::vector<std::pair<WordHistory, bool>> keys = {
      {{}, false},        {{}, true},         {{std::nullopt, 0}, false}, {{0, std::nullopt}, false},
      {{0, 0}, false},    {{0, 0}, true},     {{1, 2}, false},            {{2, 1}, false},
      {{std::nullopt, kSentenceStartWord}, false}, {{kSentenceStartWord, kSentenceStartWord}, false},
  };
  // Each key is looked up just before its own insertion, so a key confused with an earlier one
  // shows as a wrong hit here.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(index.find(keys[i].first, keys[i].second), HistoryIndex::kAbsent) << i;
    index.insert(keys[i].first, keys[i].second, 100 + i);
  }
  // Enough histories to grow the table several times.
  for (std::uint32_t w = 10; w < 1000; ++w) index.insert({w, w + 1}, w % 2 == 0, w);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(index.find(keys[i].first, keys[i].second), 100 + i) << i;
  for (std::uint32_t w = 10; w < 1000; ++w) {
    EXPECT_EQ(index.find({w, w + 1}, w % 2 == 0), w);
    // The same two words with the opposite flag were not inserted, so they must stay absent.
    EXPECT_EQ(index.find({w, w + 1}, w % 2 != 0), HistoryIndex::kAbsent);
  }
  EXPECT_EQ(index.size(), keys.size() + 990);
}

}  // namespace
}  // namespace tavn
