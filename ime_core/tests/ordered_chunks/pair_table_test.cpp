// SPDX-License-Identifier: Apache-2.0
#include "ime_core/ordered_chunks/pair_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "../zh_realtime/transition_fixture.h"
#include "ime_core/zh_realtime/transition_lookup.h"

namespace tavn {
namespace {

using namespace testdata;

// Checks pair_table_parallel, which scores words against contexts into one flat table. Transition
// indexes come from word_transition_lookup, context_records turns them into contexts, and the
// table built from those must equal transition_score entry by entry and be the same to the bit on
// one and four workers. The state's transition_calls counter grows by the table size on success
// and stays as it was when a call fails.
TEST(PairTableParallel, EntriesAreWordMajorAndTheSameOnOneAndFourWorkers) {
  Fixture f(count_tables());
  std::vector<std::uint64_t> indexes;
  for (const WordHistory& h : {WordHistory{A, B}, WordHistory{std::nullopt, A}, WordHistory{}}) {
    const auto k = word_transition_lookup(f.state, h, false, nullptr);
    ASSERT_TRUE(k.has_value());
    indexes.push_back(*k);
  }
  const auto contexts = context_records(f.state, indexes);
  const std::vector<std::uint32_t> words{A, B, C, D, C, kUserWordBit | 3};
  const auto one = pair_table_parallel(f.state, contexts, words, nullptr, 1);
  ASSERT_TRUE(one.has_value()) << one.error();
  // Checked before the four-worker call, so it covers one table: 6 words x 3 contexts = 18.
  EXPECT_EQ(f.state.counters.transition_calls, words.size() * contexts.size());
  const auto four = pair_table_parallel(f.state, contexts, words, nullptr, 4);
  ASSERT_TRUE(four.has_value());
  ASSERT_EQ(one->size(), words.size() * contexts.size());
  // Compared as bits, so even 0.0 and -0.0 would count as different.
  for (std::size_t i = 0; i < one->size(); ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>((*one)[i]), std::bit_cast<std::uint64_t>((*four)[i]));
  // Entry i x m + j is what the memoised score of word i under context j gives.
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t j = 0; j < indexes.size(); ++j) {
      // With 3 contexts, word 1 under context 2 is entry 1 x 3 + 2 = 5.
      EXPECT_EQ((*one)[i * indexes.size() + j], transition_score(f.state, indexes[j], words[i], nullptr).value());
    }
  }
}

TEST(PairTableParallel, FailuresLeaveTheCounterAlone) {
  Fixture f(count_tables());
  const auto k = word_transition_lookup(f.state, {}, false, nullptr);
  ASSERT_TRUE(k.has_value());
  const std::vector<std::uint64_t> indexes{*k};
  const auto contexts = context_records(f.state, indexes);
  CancelFlag cancel{1};
  EXPECT_EQ(pair_table_parallel(f.state, contexts, std::vector<std::uint32_t>{A, B, C, D}, &cancel, 4).error(),
            "cancelled");
  // A word beyond the vocabulary stops the table before any chunk runs.
  EXPECT_FALSE(pair_table_parallel(f.state, contexts, std::vector<std::uint32_t>{A, 99}, nullptr, 4).has_value());
  // Still zero after both failed calls, the cancelled one and the one with word 99.
  EXPECT_EQ(f.state.counters.transition_calls, 0u);
  const auto empty = pair_table_parallel(f.state, contexts, std::vector<std::uint32_t>{}, nullptr, 4);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace tavn
