// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/tibetan_abbrev.h"

#include <gtest/gtest.h>

#include "ime_core/engine/engine.h"
#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::cps;
using index_test::lexicon_tables;

constexpr char32_t TSHEG = 0x0F0B;
constexpr char32_t KA = 0x0F40, KHA = 0x0F41, GA = 0x0F42, DA = 0x0F51, BA = 0x0F56, MA = 0x0F58;
constexpr char32_t SHA = 0x0F64, SA = 0x0F66, RA = 0x0F62, WA = 0x0F5D, YA = 0x0F61;
constexpr char32_t I_SIGN = 0x0F72;
constexpr char32_t SUB_KA = 0x0F90, SUB_GA = 0x0F92, SUB_YA = 0x0FB1, SUB_RA = 0x0FB2, SUB_WA = 0x0FAD;

TEST(TibetanRootKey, FindsTheRootLetterOfEachSyllable) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"prefix ba, ka with subscript ra; sha with a vowel sign",
       cps({BA, KA, SUB_RA, TSHEG, SHA, I_SIGN, SA}), cps({KA, SHA})},
      {"sa over ka", cps({SA, SUB_KA, DA, TSHEG, KA}), cps({KA, KA})},
      {"ra over ga with ya below: the first subjoined letter", cps({RA, SUB_GA, SUB_YA, TSHEG, KA}), cps({GA, KA})},
      {"ra with a subscript-only wa keeps ra", cps({RA, SUB_WA, TSHEG, KA}), cps({RA, KA})},
      {"three plain stacks after a prefix letter: the second", cps({MA, KHA, SA, TSHEG, KA}), cps({KHA, KA})},
      {"two plain stacks: the first", cps({MA, KHA, TSHEG, KA}), cps({MA, KA})},
      {"three plain stacks without a prefix letter: the first", cps({KA, KHA, SA, TSHEG, KA}), cps({KA, KA})},
      {"the vowel stack wins over an earlier subjoined stack", cps({KA, SUB_YA, GA, I_SIGN, TSHEG, KA}), cps({GA, KA})},
      {"a subjoined letter before any stack is ignored", cps({SUB_YA, KA, TSHEG, GA}), cps({KA, GA})},
      {"digits and Latin letters are ignored", cps({'7', KA, 'x', TSHEG, GA}), cps({KA, GA})},
      {"three syllables", cps({KA, TSHEG, GA, TSHEG, YA}), cps({KA, GA, YA})},
      {"one syllable", cps({BA, KA, SUB_RA}), std::nullopt},
      {"trailing tsheg: empty last syllable", cps({KA, TSHEG, GA, TSHEG}), std::nullopt},
      {"leading tsheg", cps({TSHEG, KA}), std::nullopt},
      {"two tshegs in a row", cps({KA, TSHEG, TSHEG, GA}), std::nullopt},
      {"a syllable made of a vowel sign", cps({KA, TSHEG, I_SIGN}), std::nullopt},
      {"invalid bytes count as nothing", cps({KA, TSHEG}) + "\xFF", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tibetan_root_key(c.text), c.key) << c.what;
}

class TibetanPhraseTableTest : public index_test::IndexTest {};

TEST_F(TibetanPhraseTableTest, KeepsTheBestTwentyOfAKeyAndEachTextOnce) {
  // 25 words under the key ka kha (digits are ignored inside a syllable), counts 1 to 25.
  std::vector<index_test::WordRow> rows;
  for (int i = 1; i <= 25; ++i) {
    rows.push_back({cps({KA}) + std::to_string(100 + i) + cps({TSHEG, KHA}), static_cast<std::uint32_t>(i)});
  }
  const std::string best = cps({KA, TSHEG, KHA});
  rows.push_back({best, 100});
  rows.push_back({cps({GA, TSHEG, MA}), 4});
  rows.push_back({cps({GA}), 80});                // one syllable: no key
  rows.push_back({cps({GA, TSHEG}), 80});         // empty last syllable: no key
  auto lexicon = open_valid(lexicon_tables(
      "bo", rows,
      {{cps({KA}) + " " + cps({KHA}), 50},             // joins to the best word's text: counted once
       {cps({GA}) + " " + cps({MA}) + " " + cps({KA}), 7},
       {cps({GA, TSHEG, MA}), 900}}));                  // no space: not a phrase

  auto table = build_tibetan_phrase_table(lexicon, word_joiner_for("bo"));
  ASSERT_TRUE(table.has_value()) << table.error();
  ASSERT_EQ(table->key_count(), 3u);
  EXPECT_EQ(phrase_key_at(*table, 0), cps({KA, KHA}));
  EXPECT_EQ(phrase_key_at(*table, 1), cps({GA, MA}));
  EXPECT_EQ(phrase_key_at(*table, 2), cps({GA, MA, KA}));

  auto [first, end] = phrase_record_range(*table, 0);
  ASSERT_EQ(end - first, MAX_PHRASES_PER_KEY);
  EXPECT_EQ(*phrase_record_at(*table, first).text, best);
  EXPECT_EQ(phrase_record_at(*table, first).value, 100u);
  for (std::size_t j = 1; j < MAX_PHRASES_PER_KEY; ++j) {
    const std::uint32_t count = 26 - static_cast<std::uint32_t>(j);
    EXPECT_EQ(phrase_record_at(*table, first + j).value, count);
    EXPECT_EQ(*phrase_record_at(*table, first + j).text, cps({KA}) + std::to_string(100 + count) + cps({TSHEG, KHA}));
  }

  std::tie(first, end) = phrase_record_range(*table, 1);
  ASSERT_EQ(end - first, 1u);
  EXPECT_EQ(phrase_record_at(*table, first).value, 4u);
  std::tie(first, end) = phrase_record_range(*table, 2);
  ASSERT_EQ(end - first, 1u);
  EXPECT_EQ(*phrase_record_at(*table, first).text, cps({GA, TSHEG, MA, TSHEG, KA}));
  EXPECT_EQ(phrase_record_at(*table, first).value, 7u);
}

TEST_F(TibetanPhraseTableTest, EqualValuesOrderByTextAndAWordWithoutKeyAddsNothing) {
  const std::string second = cps({KA, I_SIGN, TSHEG, KHA});
  const std::string first_text = cps({KA, TSHEG, KHA});
  auto lexicon = open_valid(lexicon_tables("bo", {{second, 5}, {first_text, 5}, {cps({KA, TSHEG, I_SIGN}), 9}}));
  auto table = build_tibetan_phrase_table(lexicon, word_joiner_for("bo"));
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->key_count(), 1u);
  ASSERT_LT(first_text, second);
  EXPECT_EQ(*phrase_record_at(*table, 0).text, first_text);
  EXPECT_EQ(*phrase_record_at(*table, 1).text, second);
  EXPECT_EQ(table->record_count(), 2u);
}

}  // namespace
}  // namespace tavn
