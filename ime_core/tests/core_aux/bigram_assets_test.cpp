// SPDX-License-Identifier: Apache-2.0
// Stem bigram table and number bigram list from their asset files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/core_aux/bigram_assets.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// "key: text=value, ..." per key in table order, joined by "; ".
std::string describe(const StemBigramTable& table) {
  std::string out;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    // The colon is written even for an empty key, so a record with empty key and text shows as ":
    // =value".
    out += (i ? "; " : "") + std::string(table.key_at(i)) + ":";
    const auto [first, end] = table.record_range(i);
    for (std::size_t j = first; j < end; ++j) {
      const StemBigramRecord record = table.record_at(j);
      out += " " + std::string(record.text) + "=" + std::to_string(record.value);
    }
  }
  return out;
}

// A leading plus, a carriage return and a missing final newline are accepted, and a repeated row
// stays as a second record. The four c rows are dropped for two fields, four fields, a negative
// value and 2^64, one past the largest value, so c never becomes a key.
TEST(StemBigramTest, GroupsByKeyInByteOrderKeepingFileOrder) {
  const StemBigramTable table = build_stem_bigram_table(
      "b\tx\t+7\n"
      "a\ty\t1\r\n"
      "b\tw\t2\n"
      "ab\tz\t3\n"
      "b\tx\t7\n"
      "c\tonly two\n"
      "c\tq\t1\t4\n"
      "c\tq\t-1\n"
      "c\tq\t18446744073709551616\n"
      "\t\t18446744073709551615");
  EXPECT_EQ(describe(table), ": =18446744073709551615; a: y=1; ab: z=3; b: x=7 w=2 x=7");
  EXPECT_TRUE(table.is_owned());
  // Keys sort as empty, a, ab, b, which puts ab at 2 and b at 3.
  EXPECT_EQ(table.find_key("ab"), 2u);
  EXPECT_EQ(table.find_key("b"), 3u);
  EXPECT_FALSE(table.find_key("c").has_value());
  // The owned arrays have the cache section layout.
  EXPECT_EQ(table.sections().entries.size(), 4u * 8);
  // Six records: one each for the empty key, a and ab, and three for b.
  EXPECT_EQ(table.sections().records.size(), 6u * 16);
  EXPECT_EQ(as_text(table.sections().key_bytes), "aabb");
}

TEST(StemBigramTest, EmptyFileGivesAnEmptyTable) {
  const StemBigramTable table = build_stem_bigram_table("");
  EXPECT_EQ(table.key_count(), 0u);
  EXPECT_EQ(table.record_count(), 0u);
  EXPECT_FALSE(table.find_key("").has_value());
}

TEST(StemBigramTest, AViewReadsTheSameSections) {
  const StemBigramTable owned = build_stem_bigram_table("k\tone\t1\nk\ttwo\t2\nm\tthree\t3\n");
  // The view is handed this shared owner along with spans into its buffers, so the bytes live
  // apart from the owned table. The loop order must match the constructor's: key bytes, entries,
  // record text, records.
  auto copy = std::make_shared<std::vector<std::vector<std::uint8_t>>>();
  for (ByteSpan s : {owned.sections().key_bytes, owned.sections().entries, owned.sections().record_text,
                     owned.sections().records}) {
    copy->emplace_back(s.begin(), s.end());
  }
  const StemBigramTable view(copy, {(*copy)[0], (*copy)[1], (*copy)[2], (*copy)[3]});
  EXPECT_FALSE(view.is_owned());
  EXPECT_EQ(describe(view), describe(owned));
  EXPECT_EQ(describe(view), "k: one=1 two=2; m: three=3");
}

class NumberBigramTest : public testdata::LexiconTest {
 protected:
  LexiconFile lexicon() {
    testdata::ImlxTables tables;
    tables.words = {"1", "2", "year"};
    testdata::sort_words(tables);
    return open_valid(tables);
  }
};

TEST_F(NumberBigramTest, VocabularyWordsWithValuesInFileOrder) {
  const LexiconFile lex = lexicon();
  // Two rows remain: month is not in the lexicon, one row has three fields, one value is negative
  // and the last is empty. Both year rows are kept, giving 3 + 2 = 5.
  const NumberBigrams bigrams = read_number_bigrams(lex, "year\t+3\nmonth\t5\n2\t4\t1\n1\t-1\nyear\t2\n2\t");
  const std::vector<std::pair<std::string, std::uint64_t>> expected = {{"year", 3}, {"year", 2}};
  EXPECT_EQ(bigrams.list, expected);
  EXPECT_EQ(bigrams.total, 5u);
}

TEST_F(NumberBigramTest, TotalIsAtLeastOneAndSaturates) {
  const LexiconFile lex = lexicon();
  EXPECT_EQ(read_number_bigrams(lex, "year\t0\n1\t0\n").total, 1u);
  EXPECT_EQ(read_number_bigrams(lex, "nothing usable\n").total, 1u);
  // Unchecked, the largest value plus 2 would wrap to 1, which would look just like the lower
  // bound tested above.
  const NumberBigrams big = read_number_bigrams(lex, "1\t18446744073709551615\n2\t2\n");
  EXPECT_EQ(big.list.size(), 2u);
  EXPECT_EQ(big.total, UINT64_MAX);
}

}  // namespace
}  // namespace tavn
