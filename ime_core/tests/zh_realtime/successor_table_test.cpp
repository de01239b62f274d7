// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/successor_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ime_core/zh_realtime/transition_lookup.h"
#include "transition_fixture.h"

namespace tavn {
namespace {

using namespace testdata;
using Ids = std::vector<std::uint32_t>;

// Rows keyed by word ids 0, 10, 20, ...
struct SpacedItems {
  // Eight bytes an entry: the word id, then its value, each as 32 bits with the lowest byte first.
  // The id 299 is stored as 2B 01 00 00.
  std::vector<std::uint8_t> bytes;
  explicit SpacedItems(std::vector<std::pair<std::uint32_t, std::uint32_t>> entries) {
    for (auto [word, value] : entries) {
      for (std::uint32_t v : {word, value}) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
      }
    }
  }
  // The slice points into bytes, so this object has to outlive every row that uses it.
  RowSlice slice() const { return {bytes.data(), bytes.size() / 8}; }
};

TEST(MergeWordIds, MergesWithoutRepeats) {
  EXPECT_EQ(merge_word_ids(Ids{1, 3, 5}, Ids{2, 3, 6}, nullptr), (Ids{1, 2, 3, 5, 6}));
  // Repeats inside one list are dropped too, not just ids found in both.
  EXPECT_EQ(merge_word_ids(Ids{}, Ids{4, 4, 9}, nullptr), (Ids{4, 9}));
  EXPECT_EQ(merge_word_ids(Ids{7, kSentenceStartWord}, Ids{}, nullptr), (Ids{7, kSentenceStartWord}));
  CancelFlag cancel{1};
  EXPECT_EQ(merge_word_ids(Ids{1}, Ids{2}, &cancel).error(), "cancelled");
}

// Row and ids are both ascending, and the answer is their intersection whichever way it is found.
// The sizes are chosen to cover a short id list, a dense one and a short row.
TEST(RowWordsAmong, ProbabilityRowsMergeOrGallopToTheSameAnswer) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
  for (std::uint32_t w = 0; w < 200; ++w) entries.push_back({w * 3, 1});
  const SpacedItems items(entries);
  TransitionRow row;
  row.kind = TransitionRowKind::Probabilities;
  row.items = items.slice();
  struct Case {
    Ids ids;
    Ids expected;
  };
  const Case cases[] = {
      {{0, 1, 3, 597, 598, 600}, {0, 3, 597}},  // few ids: gallop through the row
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(row_words_among(row, c.ids, nullptr), c.expected);
  // Many ids against the row: a linear merge; every third id is listed.
  Ids many(600);
  for (std::uint32_t i = 0; i < 600; ++i) many[i] = i;
  Ids thirds;
  for (std::uint32_t w = 0; w < 200; ++w) thirds.push_back(w * 3);
  // The row holds 0, 3, up to 597, so exactly 200 of the 600 ids are found.
  EXPECT_EQ(row_words_among(row, many, nullptr), thirds);
  // A long id list against a short row gallops through the ids.
  const SpacedItems short_items({{5, 1}, {299, 1}, {1000, 1}});
  row.items = short_items.slice();
  Ids wide(300);
  for (std::uint32_t i = 0; i < 300; ++i) wide[i] = i;
  // 1000 lies past the last id, 299, so the search must end there without a match.
  EXPECT_EQ(row_words_among(row, wide, nullptr), (Ids{5, 299}));
}

TEST(RowWordsAmong, PlainCountRowsSkipZeroCounts) {
  // The entries are out of order and 9 occurs twice, yet the answer must be ascending and name 9
  // once.
  const SpacedItems items({{9, 2}, {4, 0}, {6, 1}, {9, 1}});
  TransitionRow row;
  row.kind = TransitionRowKind::PlainCounts;
  row.items = items.slice();
  EXPECT_EQ(row_words_among(row, Ids{4, 6, 9}, nullptr), (Ids{6, 9}));
  row.kind = TransitionRowKind::DiscountedCounts;
  // In a discounted row the same zero count for 4 does not exclude it.
  EXPECT_EQ(row_words_among(row, Ids{4, 6, 9}, nullptr), (Ids{4, 6, 9}));
}

TEST(ExplicitSuccessors, RowsChoicePairsAndPersonalCountsEachAdmit) {
  auto model = std::make_shared<UserModel>();
  model->registered_reading_table.rows.push_back({"zz", {}, 0.0});
  // The row was pushed straight into the vector, hence the reindex after it. As row 0 it gets the
  // id kUserWordBit | 0.
  reindex_user_words(model->registered_reading_table);
  model->choice.combined_pairs["b"] = {{"a", 1.0}, {"zz", 2.0}, {"nope", 1.0}};
  model->bigrams.successors["b"] = {{"d", 3.0}};
  Fixture f(count_tables(), model);
  const auto k = word_transition_lookup(f.state, {C, B}, false, nullptr);
  ASSERT_TRUE(k.has_value());
  const auto table = build_successor_table(f.state.query, f.state.evidence.sentence_start, f.state.contexts[*k], nullptr);
  ASSERT_TRUE(table.has_value()) << table.error();
  // The text nope is neither a table word nor a user word, so it has no id and drops out.
  EXPECT_EQ((*table)->choice_successors, (Ids{A, kUserWordBit | 0}));
  const Ids closed{A, B, C, D, kUserWordBit | 0};
  // c from b's row, a and zz from the choice pairs, d from the personal counts.
  EXPECT_EQ(explicit_successors(**table, closed, nullptr), (Ids{A, C, D, kUserWordBit | 0}));
  EXPECT_EQ(explicit_successors(**table, Ids{}, nullptr), Ids{});
  // Many closed ids against one personal count: the counts are walked instead.
  Ids wide{A, B};
  for (std::uint32_t i = 0; i < 20; ++i) wide.push_back(kUserWordBit | (100 + i));
  // c and d go in after a and b to keep the list ascending. The user ids start at 100, so zz is
  // not among them and is missing from the result.
  wide.insert(wide.begin() + 2, {C, D});
  EXPECT_EQ(explicit_successors(**table, wide, nullptr), (Ids{A, C, D}));
  CancelFlag cancel{1};
  EXPECT_EQ(explicit_successors(**table, closed, &cancel).error(), "cancelled");
}

// With no row, choice pair or personal count to admit a word, the result is an empty list, not an
// error. The sentence-start evidence may be null here.
TEST(ExplicitSuccessors, AContextWithNothingAdmitsNothing) {
  Fixture f(count_tables(false));
  const auto k = word_transition_lookup(f.state, {}, false, nullptr);
  ASSERT_TRUE(k.has_value());
  const auto table = build_successor_table(f.state.query, nullptr, f.state.contexts[*k], nullptr);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(explicit_successors(**table, Ids{A, B, C, D}, nullptr), Ids{});
}

}  // namespace
}  // namespace tavn
