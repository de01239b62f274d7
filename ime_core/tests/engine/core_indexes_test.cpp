// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/core_indexes.h"

#include <gtest/gtest.h>

#include <numeric>

#include "index_test_support.h"

namespace tavn {
namespace {

using index_test::contents;
using index_test::cps;
using index_test::IdLists;
using index_test::lexicon_tables;

// Runs the index builders over small hand-made lexicons and compares the results with lists worked
// out by hand. Tables pass through lexicon_tables and open_valid before a builder sees them, and
// id_of turns a word back into its id, so expectations can name words. Ranked word lists put
// higher counts first and then settle ties, while extra strings are listed by ascending position.
// A second fixture further down repeats the prefix case for an older lexicon version.
class CoreIndexesTest : public index_test::IndexTest {};

// Keys are prefixes of one to four characters. Under "ab", abc leads with count 9, while ab and
// abcde tie at 5 and go by id. The fifth character of abcde gives no key.
TEST_F(CoreIndexesTest, PrefixIndexListsUpToFourCharactersByCount) {
  const std::string zhong = cps({0x4E2D}), wen = cps({0x6587});
  auto lexicon = open_valid(lexicon_tables("zh", {{"ab", 5}, {"abc", 9}, {"abcde", 5}, {"b", 1}, {zhong + wen, 2}}));
  auto table = build_prefix_idx(lexicon);
  ASSERT_TRUE(table.has_value()) << table.error();
  const std::uint32_t ab = id_of(lexicon, "ab"), abc = id_of(lexicon, "abc"), abcde = id_of(lexicon, "abcde");
  const std::uint32_t b = id_of(lexicon, "b"), zw = id_of(lexicon, zhong + wen);
  // Length is counted in characters, not bytes: the two Chinese characters take six bytes in UTF-8
  // and still give both of their keys.
  const IdLists expected = {
      {"a", {abc, ab, abcde}}, {"ab", {abc, ab, abcde}}, {"abc", {abc, abcde}}, {"abcd", {abcde}},
      {"b", {b}},              {zhong, {zw}},            {zhong + wen, {zw}},
  };
  EXPECT_EQ(contents(*table), expected);
}

TEST_F(CoreIndexesTest, PrefixIndexKeepsFortyBestOfASharedPrefix) {
  std::vector<index_test::WordRow> rows;
  for (int i = 0; i < 50; ++i) {
    // Words 10..19 count most; the rest tie and go by id.
    rows.push_back({"x" + std::to_string(10 + i), i >= 10 && i < 20 ? 7u : 3u});
  }
  auto lexicon = open_valid(lexicon_tables("zh", rows));
  auto table = build_prefix_idx(lexicon);
  ASSERT_TRUE(table.has_value());
  // Ids follow the sorted texts, so x10 is id 0 and x59 is id 49. The list for x is ids 10..19
  // with count 7, then 0..9 and 20..39 with count 3; ids 40..49 fall past the cap.
  std::vector<std::uint32_t> expected;
  for (std::uint32_t id = 10; id < 20; ++id) expected.push_back(id);
  for (std::uint32_t id = 0; expected.size() < MAX_IDS_PER_KEY; ++id) {
    if (id < 10 || id >= 20) expected.push_back(id);
  }
  EXPECT_EQ(table->values_for("x"), expected);
  EXPECT_EQ(table->values_for("x10"), (std::vector<std::uint32_t>{0}));
}

TEST_F(CoreIndexesTest, NgramSumsAddEachRowsValues) {
  auto tables = lexicon_tables("zh", {});
  for (int i = 0; i < 10; ++i) tables.words.push_back(std::string(1, static_cast<char>('a' + i)));
  // A row is a first word with its followers and their counts. Row 0 sums to 3 + 5 = 8, and the
  // empty row 1 keeps its place with 0. In 32 bits, row 2 would come out as 3705032704.
  tables.bigrams = {{0, {{7, 3}, {9, 5}}}, {1, {}}, {2, {{4, 4000000000u}, {5, 4000000000u}}}};
  tables.trigrams = {{0, 1, {{2, 6}}}};
  auto lexicon = open_valid(tables);
  auto sums = build_ngram_sums(lexicon);
  ASSERT_TRUE(sums.has_value()) << sums.error();
  // Row sums are 64-bit: two counts near the u32 limit do not wrap.
  EXPECT_EQ(sums->bigram.to_vector(), (std::vector<std::uint64_t>{8, 0, 8000000000u}));
  EXPECT_EQ(sums->trigram.to_vector(), (std::vector<std::uint64_t>{6}));
}

TEST_F(CoreIndexesTest, FallbackWordsAreTheMostFrequentNonSuffixes) {
  // The two words starting with U+202F have the highest counts, so they would head the list if
  // suffixes were not left out.
  const std::string mark = cps({0x202F});
  std::vector<index_test::WordRow> rows = {{mark + "a", 100}, {mark + "b", 90}};
  for (int i = 0; i < 8; ++i) rows.push_back({std::string(1, static_cast<char>('h' - i)), 10u + static_cast<std::uint32_t>(i % 3)});
  auto lexicon = open_valid(lexicon_tables("mvf", rows));
  auto fallback = build_predict_fb(lexicon);
  ASSERT_TRUE(fallback.has_value());
  // Counts: h 10, g 11, f 12, e 10, d 11, c 12, b 10, a 11; ties by text.
  std::vector<std::string> expected_texts = {"c", "f", "a", "d", "g", "b", "e", "h"};
  // Fewer candidates than FALLBACK_WORDS give a shorter list, not a padded one.
  ASSERT_EQ(fallback->size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((*fallback)[i].first, id_of(lexicon, expected_texts[i])) << i;
    EXPECT_EQ((*fallback)[i].second, *word_value_at(lexicon, (*fallback)[i].first));
  }

  rows.clear();
  // Here a word's count equals its id, so place n holds id 19 - n: id 19 at place 0 and id 4 at
  // place 15.
  for (int i = 0; i < 20; ++i) rows.push_back({"w" + std::to_string(10 + i), static_cast<std::uint32_t>(i)});
  auto many = open_valid(lexicon_tables("zh", rows));
  fallback = build_predict_fb(many);
  ASSERT_TRUE(fallback.has_value());
  ASSERT_EQ(fallback->size(), FALLBACK_WORDS);
  EXPECT_EQ((*fallback)[0], (WordCount{19, 19}));
  EXPECT_EQ((*fallback)[15], (WordCount{4, 4}));
}

TEST_F(CoreIndexesTest, FreeVariationIndexListsMvfWordsByStrippedText) {
  constexpr char32_t A = 0x1820, E = 0x1821, NA = 0x1828, FVS1 = 0x180B, FVS2 = 0x180C, FVS3 = 0x180D;
  const std::string w1 = cps({A, FVS1, NA}), w2 = cps({A, NA, FVS2}), w3 = cps({FVS1, FVS3}), w4 = cps({E, FVS3});
  // Stripping turns w1 and w2 into A NA and w4 into E. The last row has no selector to strip, so
  // it is not listed either, although its count of 8 is higher than theirs.
  const auto rows = std::vector<index_test::WordRow>{{w1, 3}, {w2, 5}, {w3, 9}, {w4, 1}, {cps({A, NA}), 8}};
  auto lexicon = open_valid(lexicon_tables("mvf", rows));
  auto index = build_fvs_idx(lexicon);
  ASSERT_TRUE(index.has_value()) << index.error();
  const std::uint32_t id1 = id_of(lexicon, w1), id2 = id_of(lexicon, w2), id4 = id_of(lexicon, w4);
  ASSERT_LT(w1, w2);
  // Equal stripped texts go by word text; a word of selectors only is not listed.
  const index_test::KeyEntries list = {{cps({A, NA}), id1}, {cps({A, NA}), id2}, {cps({E}), id4}};
  EXPECT_EQ(contents(index->stripped), list);
  // Prefix lists go by count, so w2 with 5 precedes w1 with 3, the reverse of the stripped list.
  // No key contains a selector.
  const IdLists prefixes = {{cps({A}), {id2, id1}}, {cps({A, NA}), {id2, id1}}, {cps({E}), {id4}}};
  EXPECT_EQ(contents(index->prefixes), prefixes);

  // The same words under another language give an empty index, not an error.
  auto other = open_valid(lexicon_tables("mn_cyrl", rows));
  index = build_fvs_idx(other);
  ASSERT_TRUE(index.has_value());
  EXPECT_TRUE(index->stripped.empty());
  EXPECT_EQ(index->prefixes.key_count(), 0u);
}

TEST_F(CoreIndexesTest, ExtraStringTablesIndexMultiWordStrings) {
  // Lists hold positions in the extra-string table, not word ids. Position 1, "ab", is a single
  // word and appears in neither table, despite the highest count.
  auto lexicon = open_valid(lexicon_tables("zh", {{"a", 1}}, {{"ab cd", 4}, {"ab", 9}, {"ab ef", 2}, {"x y z", 1}}));
  auto tables = build_extra_string_tables(lexicon, " ");
  ASSERT_TRUE(tables.has_value()) << tables.error();
  EXPECT_EQ(contents(tables->first_word), (IdLists{{"ab", {0, 2}}, {"x", {3}}}));
  // The space counts as one of the four characters, so "x y z" reaches "x y " and stops before z.
  const IdLists prefixes = {{"a", {0, 2}},  {"ab", {0, 2}}, {"ab ", {0, 2}}, {"ab c", {0}}, {"ab e", {2}},
                            {"x", {3}},     {"x ", {3}},    {"x y", {3}},    {"x y ", {3}}};
  EXPECT_EQ(contents(tables->prefixes), prefixes);
}

TEST_F(CoreIndexesTest, ExtraStringPrefixesFollowTheWordJoiner) {
  const std::string ka = cps({0x0F40}), kha = cps({0x0F41}), tsheg = cps({0x0F0B});
  // The string is stored with a plain space, and the prefix keys carry the given joiner in its
  // place.
  auto lexicon = open_valid(lexicon_tables("bo", {{ka, 1}}, {{ka + " " + kha, 3}}));
  auto tables = build_extra_string_tables(lexicon, tsheg);
  ASSERT_TRUE(tables.has_value());
  EXPECT_EQ(contents(tables->first_word), (IdLists{{ka, {0}}}));
  EXPECT_EQ(contents(tables->prefixes), (IdLists{{ka, {0}}, {ka + tsheg, {0}}, {ka + tsheg + kha, {0}}}));
}

TEST_F(CoreIndexesTest, ExtraStringPrefixesKeepTheFortySmallestIndexesAndStopAtTheLimit) {
  std::vector<testdata::ImlxExtraString> extras;
  for (int j = 0; j < 45; ++j) extras.push_back({"q " + std::to_string(j), 1});
  // Fills up to one string past the limit with a single word, which gives no entries. The two
  // strings set next are then the last indexed position and the first ignored one.
  extras.resize(MAX_EXTRA_STRINGS + 1, {"single", 1});
  extras[MAX_EXTRA_STRINGS - 1] = {"p q", 1};
  extras[MAX_EXTRA_STRINGS] = {"r s", 1};
  auto lexicon = open_valid(lexicon_tables("zh", {{"a", 1}}, extras));
  auto tables = build_extra_string_tables(lexicon, " ");
  ASSERT_TRUE(tables.has_value());

  std::vector<std::uint32_t> all(45);
  std::iota(all.begin(), all.end(), 0u);
  // First-word lists are not cut: all 45 positions stay, while the prefix list for the same key
  // stops at MAX_IDS_PER_KEY.
  EXPECT_EQ(tables->first_word.values_for("q"), all);
  all.resize(MAX_IDS_PER_KEY);
  EXPECT_EQ(tables->prefixes.values_for("q"), all);
  EXPECT_EQ(tables->first_word.values_for("p"), (std::vector<std::uint32_t>{MAX_EXTRA_STRINGS - 1}));
  EXPECT_TRUE(tables->first_word.values_for("r").empty());
  EXPECT_TRUE(tables->prefixes.values_for("r").empty());
}

TEST_F(CoreIndexesTest, DamagedWordOffsetsAreAnErrorNotARead) {
  auto tables = lexicon_tables("zh", {{"a", 1}, {"b", 2}, {"c", 3}});
  auto image = testdata::build_imlx(tables);
  // The second word offset now points far beyond the text. The sealed image still opens, so it is
  // the builders that meet the bad offset and must return an error.
  image.put_u32(image.at(ImlxSection::WordOffsets, 1), 0x7FFFFFFF);
  image.seal();
  auto lexicon = open(image);
  ASSERT_TRUE(lexicon.has_value()) << describe_lexicon_error(lexicon.error());
  EXPECT_FALSE(build_prefix_idx(*lexicon).has_value());
  EXPECT_FALSE(build_predict_fb(*lexicon).has_value());
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

class CoreIndexesOlderLexiconTest : public index_test::IndexTest {};

// Versions before 5 are not checked for order or UTF-8 at open; the prefix lists stay the same.
TEST_F(CoreIndexesOlderLexiconTest, UnsortedAndInvalidVocabulariesGiveTheSameLists) {
  testdata::ImlxTables tables;
  tables.version = 3;
  tables.language = "zh";
  // Ids are file positions: b is 0, ab is 1, a is 2. With ab and a tied at count 2, the list for
  // "a" puts ab first, by id and not by text.
  tables.words = {"b", "ab", "a"};
  tables.counts = {1, 2, 2};
  auto unsorted = open_valid(tables);
  auto table = build_prefix_idx(unsorted);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(contents(*table), (IdLists{{"a", {1, 2}}, {"ab", {1}}, {"b", {0}}}));

  // The literal is split after \xFF because the hex escape would otherwise take the c as another
  // digit.
  tables.words = {"b", "ab", "a\xFF" "c", "a"};
  tables.counts = {1, 2, 2, 5};
  auto invalid = open_valid(tables);
  table = build_prefix_idx(invalid);
  ASSERT_TRUE(table.has_value());
  // A byte that begins no character counts as one.
  EXPECT_EQ(contents(*table), (IdLists{{"a", {3, 1, 2}}, {"ab", {1}}, {"a\xFF", {2}}, {"a\xFF" "c", {2}}, {"b", {0}}}));
}

}  // namespace
}  // namespace tavn
