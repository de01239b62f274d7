// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/mvf_suffix.h"

#include <gtest/gtest.h>

#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::cps;
using index_test::lexicon_tables;

constexpr char32_t kMark = 0x202F;
constexpr char32_t A = 0x1820, E = 0x1821, I = 0x1822, NA = 0x1828, YA = 0x1836, RA = 0x1837;

// Masculine, after either stem.
const std::string kNaA = cps({kMark, NA, A});
// Feminine, begins with a vowel: after consonant stems only.
const std::string kEra = cps({kMark, E, RA});
// No gendered vowel (both genders), begins with ya: after vowel stems only.
const std::string kYaI = cps({kMark, YA, I});
// No Mongolian letter at all: every gender and class.
const std::string kDash = cps({kMark, '-', 'x'});
// i is passed over, e decides: feminine although a follows.
const std::string kIeA = cps({kMark, I, E, A});

class MvfSuffixTest : public index_test::IndexTest {};

TEST_F(MvfSuffixTest, SortsSuffixesByGenderAndStemEnding) {
  auto lexicon = open_valid(lexicon_tables("mvf", {{kNaA, 6}, {kEra, 2}, {kYaI, 2}, {kDash, 0}, {kIeA, 4},
                                                   {cps({A, NA}), 50}, {"x", 9}}));
  auto index = build_mvf_suffix_lists(lexicon);
  ASSERT_TRUE(index.has_value());

  std::vector<std::uint32_t> ids;
  for (const auto& text : {kNaA, kEra, kYaI, kDash, kIeA}) ids.push_back(id_of(lexicon, text));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(index->source_ids.to_vector(), ids);

  using Entries = std::vector<MvfSuffixEntry>;
  const MvfSuffixLists expected = {
      {"mv", Entries{{kNaA, 6.0 / 8}, {kYaI, 2.0 / 8}, {kDash, 0.0}}},
      {"mc", Entries{{kNaA, 1.0}, {kDash, 0.0}}},
      {"ma", Entries{{kNaA, 6.0 / 8}, {kYaI, 2.0 / 8}, {kDash, 0.0}}},
      {"fv", Entries{{kYaI, 1.0}, {kDash, 0.0}}},
      {"fc", Entries{{kIeA, 4.0 / 6}, {kEra, 2.0 / 6}, {kDash, 0.0}}},
      // Equal probabilities fall back to text order.
      {"fa", Entries{{kIeA, 4.0 / 8}, {kEra, 2.0 / 8}, {kYaI, 2.0 / 8}, {kDash, 0.0}}},
      {"nv", Entries{{kNaA, 6.0 / 8}, {kYaI, 2.0 / 8}, {kDash, 0.0}}},
      {"nc", Entries{{kNaA, 6.0 / 12}, {kIeA, 4.0 / 12}, {kEra, 2.0 / 12}, {kDash, 0.0}}},
      {"na", Entries{{kNaA, 6.0 / 14}, {kIeA, 4.0 / 14}, {kEra, 2.0 / 14}, {kYaI, 2.0 / 14}, {kDash, 0.0}}},
  };
  EXPECT_EQ(index->lists, expected);
}

TEST_F(MvfSuffixTest, VowelInitialSuffixesFillTheVowelStemListAndZeroCountsSortByText) {
  const std::string second = cps({kMark, E, NA});
  auto lexicon = open_valid(lexicon_tables("mvf", {{second, 0}, {kEra, 0}}));
  auto index = build_mvf_suffix_lists(lexicon);
  ASSERT_TRUE(index.has_value());

  using Entries = std::vector<MvfSuffixEntry>;
  const Entries both = {{second, 0.0}, {kEra, 0.0}};
  ASSERT_LT(second, kEra);
  // No masculine keys at all: the gender has no suffix.
  const MvfSuffixLists expected = {{"fv", both}, {"fc", both}, {"fa", both},
                                   {"nv", both}, {"nc", both}, {"na", both}};
  EXPECT_EQ(index->lists, expected);
}

TEST_F(MvfSuffixTest, OtherLanguagesAndEmptyLexiconsHaveNoSuffixes) {
  auto other = open_valid(lexicon_tables("mn_cyrl", {{kNaA, 6}, {kEra, 2}}));
  auto index = build_mvf_suffix_lists(other);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->source_ids.empty());
  EXPECT_TRUE(index->lists.empty());

  auto empty = open_valid(lexicon_tables("mvf", {}));
  index = build_mvf_suffix_lists(empty);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->source_ids.empty());
  EXPECT_TRUE(index->lists.empty());
}

TEST_F(MvfSuffixTest, ListsFromGivenIdsIgnoreTheLanguageAndRefuseUnknownIds) {
  auto lexicon = open_valid(lexicon_tables("mn_cyrl", {{kNaA, 3}, {"b", 1}}));
  const std::uint32_t id = id_of(lexicon, kNaA);
  auto lists = build_suffix_harmony_lists(lexicon, std::vector<std::uint32_t>{id});
  ASSERT_TRUE(lists.has_value());
  EXPECT_EQ(lists->size(), 6u);
  EXPECT_EQ(lists->at("mc"), (std::vector<MvfSuffixEntry>{{kNaA, 1.0}}));

  // Ids that came from a cache may be wrong: an answer, never a read outside the table.
  EXPECT_FALSE(build_suffix_harmony_lists(lexicon, std::vector<std::uint32_t>{7}).has_value());
}

}  // namespace
}  // namespace tavn
