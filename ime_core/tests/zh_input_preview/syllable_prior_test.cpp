// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_preview/syllable_prior.h"

#include <gtest/gtest.h>

#include <cmath>


#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"

namespace tavn {
namespace {

constexpr double kFloorPrior = -27.631021115928547;  // ln(1e-12)

class SyllablePriorTest : public testdata::LatticeFixture {
 protected:
  SyllableId syllable(std::string_view text) const {
    const auto& all = inventory().syllables;
    auto found = std::find(all.begin(), all.end(), text);
    EXPECT_NE(found, all.end()) << text;
    return static_cast<SyllableId>(found - all.begin());
  }

  std::vector<double> derive() const {
    auto prior = derive_syllable_prior(*engine_, nullptr);
    EXPECT_TRUE(prior.has_value()) << prior.error();
    return prior.value_or(std::vector<double>{});
  }

  // Every syllable but the listed ones sits at the floor.
  void expect_floor_except(const std::vector<double>& prior, std::initializer_list<std::string_view> massed) const {
    std::vector<bool> skip(prior.size());
    for (auto text : massed) skip[syllable(text)] = true;
    for (std::size_t s = 0; s < prior.size(); ++s) {
      if (!skip[s]) {
        EXPECT_EQ(prior[s], kFloorPrior) << inventory().syllables[s];
      }
    }
  }
};

TEST_F(SyllablePriorTest, IndexWithoutWordsGivesTheFloorEverywhere) {
  build({});
  const auto prior = derive();
  ASSERT_EQ(prior.size(), 414u);
  for (double p : prior) EXPECT_EQ(p, kFloorPrior);
}

TEST_F(SyllablePriorTest, CountsGoToTheSyllablesOfEachReading) {
  // 你好 3 (ni'hao), 好 1 (hao), 妈妈 2 (ma'ma, a doubled syllable counts twice): masses
  // ni 3, hao 4, ma 4 of a total of 11.
  build({{"\xE4\xBD\xA0\xE5\xA5\xBD", 3, {"ni'hao"}},
         {"\xE5\xA5\xBD", 1, {"hao"}},
         {"\xE5\xA6\x88\xE5\xA6\x88", 2, {"ma'ma"}}});
  const auto prior = derive();
  ASSERT_EQ(prior.size(), 414u);
  EXPECT_EQ(prior[syllable("ni")], std::log(3.0 / 11.0));
  EXPECT_EQ(prior[syllable("hao")], std::log(4.0 / 11.0));
  EXPECT_EQ(prior[syllable("ma")], std::log(4.0 / 11.0));
  expect_floor_except(prior, {"ni", "hao", "ma"});
}

TEST_F(SyllablePriorTest, ReadingWeightsShareAWordsCount) {
  // 重 8 read zhong and chong; 长 4 read chang and zhang with equal stored weights.
  build({{"\xE9\x87\x8D", 8, {"zhong", "chong"}}, {"\xE9\x95\xBF", 4, {"chang", "zhang"}}});
  set_prior("\xE9\x87\x8D", "zhong", std::log(0.75));
  set_prior("\xE9\x87\x8D", "chong", std::log(0.25));
  set_prior("\xE9\x95\xBF", "chang", std::log(0.5));
  set_prior("\xE9\x95\xBF", "zhang", std::log(0.5));
  const auto prior = derive();
  EXPECT_DOUBLE_EQ(prior[syllable("zhong")], std::log(6.0 / 12.0));
  EXPECT_DOUBLE_EQ(prior[syllable("chong")], std::log(2.0 / 12.0));
  EXPECT_DOUBLE_EQ(prior[syllable("chang")], std::log(2.0 / 12.0));
  EXPECT_DOUBLE_EQ(prior[syllable("zhang")], std::log(2.0 / 12.0));
}

TEST_F(SyllablePriorTest, AReadingWithoutAStoredWeightWeighsOne) {
  // Only one of the two readings has a weight: ln 3 against the missing one's 0, so 3 : 1.
  build({{"\xE9\x87\x8D", 4, {"zhong", "chong"}}});
  set_prior("\xE9\x87\x8D", "zhong", std::log(3.0));
  const auto prior = derive();
  EXPECT_DOUBLE_EQ(prior[syllable("zhong")], std::log(3.0 / 4.0));
  EXPECT_DOUBLE_EQ(prior[syllable("chong")], std::log(1.0 / 4.0));
}

TEST_F(SyllablePriorTest, AWordReachedTwiceUnderOnePathCountsOnce) {
  // lue and lve both spell the syllable lve: one path, two positions, one word.
  build({{"\xE7\x95\xA5", 2, {"lue", "lve"}}, {"\xE4\xBA\x86", 2, {"le"}}});
  const auto prior = derive();
  EXPECT_EQ(prior[syllable("lve")], std::log(0.5));
  EXPECT_EQ(prior[syllable("le")], std::log(0.5));
}

TEST_F(SyllablePriorTest, ATotalOfAtMostOneIsNotScaledUp) {
  // A count of 1 gives the whole mass 1: the prior is ln 1 = 0, not ln of a share of a larger total.
  build({{"\xE5\xA5\xBD", 1, {"hao"}}, {"\xE4\xBD\xA0", 0, {"ni"}}});
  const auto prior = derive();
  EXPECT_EQ(prior[syllable("hao")], 0.0);
  EXPECT_EQ(prior[syllable("ni")], kFloorPrior);
}

TEST_F(SyllablePriorTest, ExpansionGroupsChildrenBySyllableInAscendingOrder) {
  build({{"a", 1, {"zhong'guo"}}, {"b", 1, {"hao"}}, {"c", 1, {"ni'hao"}}, {"d", 1, {"ni"}}});
  const std::uint32_t root[] = {0, 0};  // a position given twice is taken once
  auto groups = expand_prefix_positions(*engine_, root, nullptr);
  ASSERT_TRUE(groups);
  std::vector<SyllableId> syllables;
  for (const auto& g : *groups) syllables.push_back(g.syllable);
  std::vector<SyllableId> expected{syllable("hao"), syllable("ni"), syllable("zhong")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(syllables, expected);
  for (const auto& g : *groups) {
    ASSERT_EQ(g.positions.size(), 1u);
    auto words = collect_position_words(*engine_, g.word_ranges, nullptr);
    ASSERT_TRUE(words);
    if (g.syllable == syllable("zhong")) {
      EXPECT_TRUE(words->empty());  // zhong alone is no word
    } else {
      EXPECT_EQ(words->size(), 1u);
    }
  }
}

TEST_F(SyllablePriorTest, ReadingWeightJoinsThePathWithApostrophes) {
  build({{"c", 1, {"ni'hao"}}});
  set_prior("c", "ni'hao", -0.25);
  const SyllableId path[] = {syllable("ni"), syllable("hao")};
  EXPECT_EQ(reading_weight(*engine_, id("c"), path, nullptr).weight, -0.25);
  EXPECT_EQ(reading_weight(*engine_, id("c"), std::span(path, 1), nullptr).weight, 0.0);
  CancelFlag cancel{1};
  EXPECT_TRUE(reading_weight(*engine_, id("c"), path, &cancel).cancelled);
}

TEST_F(SyllablePriorTest, CancelledOrWithoutChineseData) {
  build({{"c", 1, {"ni'hao"}}});
  CancelFlag cancel{1};
  EXPECT_EQ(derive_syllable_prior(*engine_, &cancel).error(), "cancelled");
  const std::uint32_t root[] = {0};
  EXPECT_FALSE(expand_prefix_positions(*engine_, root, &cancel));

  testdata::ImlxTables tables;
  tables.language = "mvf";
  tables.words = {"a"};
  tables.counts = {1};
  EXPECT_EQ(derive_syllable_prior(*testdata::engine_from_tables(tables), nullptr).error(), kChineseEngineRequired);
}

}  // namespace
}  // namespace tavn
