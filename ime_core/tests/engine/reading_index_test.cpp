// SPDX-License-Identifier: Apache-2.0
// The flat reading index against a map of maps with replacing inserts: every lookup of a table of
// probes answers the same, whatever order the words were set in.
#include "ime_core/engine/reading_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavn {
namespace {

// Checks ReadingIndex, which finds a log probability by word id and spelling, against a plain map
// of maps that serves as the reference. Sets go through built() into an index and, in the first
// test, also into the model; probes then ask both the same questions. The other tests pin down the
// record layout, the empty index and what a move carries over. Order matters among sets of the
// same word and spelling, because the last one wins.
struct Set {
  std::uint32_t word;
  std::string spelling;
  double value;
};

struct Probe {
  std::uint32_t word;
  std::string spelling;
};

using Model = std::map<std::uint32_t, std::map<std::string, double>>;

// A missing word and a missing spelling both give 0.0, which a stored value could also be, so the
// test compares contains() separately.
double model_lookup(const Model& model, std::uint32_t word, const std::string& spelling) {
  auto row = model.find(word);
  if (row == model.end()) return 0.0;
  auto value = row->second.find(spelling);
  return value == row->second.end() ? 0.0 : value->second;
}

// A failed build is recorded without stopping the test, which goes on with an empty index.
ReadingIndex built(const std::vector<Set>& sets) {
  ReadingIndexBuilder builder;
  for (const Set& s : sets) builder.set(s.word, s.spelling, s.value);
  auto index = builder.finish();
  if (!index) ADD_FAILURE() << index.error();
  return index ? std::move(*index) : ReadingIndex();
}

TEST(ReadingIndex, LookupsAnswerAsAMapOfSpellingsPerWord) {
  const std::vector<Set> sets = {
      {7, "ni'hao", std::log(0.25)},
      {2, "zhong", -0.5},
      {7, "ni'ha'o", std::log(0.75)},
      {2, "chong", -1.5},
      {0, "a", -0.125},
      {7, "ni'hao", std::log(0.5)},  // replaces the first value
      {40, "", -2.0},                // an empty spelling is a spelling too
      {2, "zhong'", -3.0},
  };
  // Near misses around the stored entries: a prefix, a longer spelling, another word's spelling,
  // ids in gaps and just past the last word. 0x80000007 differs from 7 only in its top bit, so an
  // id cut short would wrongly match.
  const std::vector<Probe> probes = {
      {7, "ni'hao"}, {7, "ni'ha'o"}, {7, "ni"},   {7, "ni'hao'"}, {7, "zhong"},         {2, "zhong"},
      {2, "chong"},  {2, "zhong'"},  {2, "zhon"}, {2, ""},        {0, "a"},             {0, "b"},
      {1, "a"},      {3, "zhong"},   {40, ""},    {40, "a"},      {39, ""},             {41, ""},
      {0xFFFFFFFFu, "a"},            {0x80000007u, "ni'hao"},
  };
  Model model;
  // insert_or_assign lets the later value win, so "ni'hao" of word 7 ends as log(0.5); emplace
  // would keep log(0.25).
  for (const Set& s : sets) model[s.word].insert_or_assign(s.spelling, s.value);

  // The same sets in three orders (a replacement still after what it replaces) lay out the same lookups.
  std::vector<Set> ascending = sets;
  std::stable_sort(ascending.begin(), ascending.end(), [](const Set& a, const Set& b) { return a.word < b.word; });
  std::vector<Set> descending = sets;
  std::stable_sort(descending.begin(), descending.end(), [](const Set& a, const Set& b) { return a.word > b.word; });
  for (const auto& order : {sets, ascending, descending}) {
    const ReadingIndex index = built(order);
    EXPECT_EQ(index.word_count(), model.size());
    // The limit is one past the highest word id, here 40 + 1, while word_count counts only the
    // four ids that have spellings.
    EXPECT_EQ(index.word_limit(), 41u);
    for (const Probe& p : probes) {
      SCOPED_TRACE(std::to_string(p.word) + " " + p.spelling);
      const double expected = model_lookup(model, p.word, p.spelling);
      // Comparing bits also tells 0.0 from -0.0, which compare equal as doubles.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(index.log_probability(p.word, p.spelling)),
                std::bit_cast<std::uint64_t>(expected));
      EXPECT_EQ(index.contains(p.word, p.spelling), model.contains(p.word) && model.at(p.word).contains(p.spelling));
    }
  }
}

TEST(ReadingIndex, WordsAscendAndSpellingsKeepTheirFirstOrder) {
  const ReadingIndex index = built({{5, "b", -1.0}, {3, "x", -2.0}, {5, "a", -3.0}, {5, "b", -4.0}, {3, "y", -5.0}});
  // Word 5 sets "b" again after "a", yet "b" stays first and only its value changes to -4.0. Ids
  // 0, 4, 6 and 99 cover a start, a gap, the limit and far beyond it, all with no records.
  const std::pair<std::uint32_t, std::vector<std::pair<std::string, double>>> expected[] = {
      {0, {}}, {3, {{"x", -2.0}, {"y", -5.0}}}, {4, {}}, {5, {{"b", -4.0}, {"a", -3.0}}}, {6, {}}, {99, {}},
  };
  for (const auto& [word, spellings] : expected) {
    SCOPED_TRACE(word);
    const auto [first, end] = index.records_of(word);
    // Stops the test on a wrong length, so the loop cannot read records outside the word's range.
    ASSERT_EQ(end - first, spellings.size());
    for (std::size_t i = 0; i < spellings.size(); ++i) {
      EXPECT_EQ(index.spelling_at(first + i), spellings[i].first);
      EXPECT_EQ(index.log_probability_at(first + i), spellings[i].second);
    }
  }
  EXPECT_EQ(index.word_count(), 2u);
  // Five sets leave four records because the second "b" reuses the first one's.
  EXPECT_EQ(index.records().size(), 4u);
  EXPECT_EQ(index.spellings().view(), "xyba");  // a word's spellings lie side by side
  EXPECT_FALSE(index.is_mapped());
}

TEST(ReadingIndex, NothingSetIsAnEmptyIndex) {
  const ReadingIndex index = built({});
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(index.word_count(), 0u);
  EXPECT_EQ(index.word_limit(), 0u);
  EXPECT_EQ(index.log_probability(0, ""), 0.0);
  // Word id 0 alone must not look like an empty index.
  EXPECT_FALSE(built({{0, "a", -1.0}}).empty());
}

TEST(ReadingIndex, MovingKeepsTheTablesAndResetsTheDerivedValue) {
  ReadingIndex index = built({{1, "a", -1.0}});
  index.derived.store(std::make_shared<const int>(1));
  index.derived_count.store(2);
  ReadingIndex target = built({{2, "b", -2.0}});
  target.derived.store(std::make_shared<const int>(3));
  target.derived_count.store(4);
  target = std::move(index);
  EXPECT_EQ(target.log_probability(1, "a"), -1.0);
  EXPECT_EQ(target.log_probability(2, "b"), 0.0);
  EXPECT_EQ(target.word_count(), 1u);
  // Neither the source's derived value and count (1 and 2) nor the target's own (3 and 4) survive
  // the move; the latter belonged to tables that are now replaced.
  EXPECT_EQ(target.derived.load(), nullptr);
  EXPECT_EQ(target.derived_count.load(), 0u);
}

}  // namespace
}  // namespace tavn
