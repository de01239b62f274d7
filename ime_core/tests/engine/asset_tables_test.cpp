// SPDX-License-Identifier: Apache-2.0
// Asset file readers: suffixes, block lists, key alternatives, merges, GB2010 rows, s2t tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ime_core/engine/asset_lines.h"
#include "ime_core/engine/asset_tables.h"
#include "ime_core/format/lexicon_access.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Passes short texts to the asset readers and compares the whole result, so a row kept or dropped
// by mistake is noticed. No engine is involved; only the suffix raw reader needs a lexicon, to
// turn words into ids. Some readers add to a table handed in by the caller, others return a new
// one. Rows are split at tabs, and lines starting with "#" and a space are comments, whereas "#c"
// is an ordinary word.
const std::string kNnbsp = "\xE2\x80\xAF";  // U+202F

// Sorting gives the set a fixed order, so it can be compared with a written list.
std::vector<std::string> sorted(const TextSet& set) {
  std::vector<std::string> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AssetLinesTest, UnsignedFieldsTakeOnePlusAndNothingElse) {
  // The largest 32-bit value, 4294967295, is accepted, and one more is refused instead of wrapping
  // to 0. Spaces or a tab around the digits also make the field invalid.
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> value;
  } cases[] = {{"0", 0u}, {"+7", 7u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
               {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt}, {"++1", std::nullopt},
               {"+-1", std::nullopt}, {"5 ", std::nullopt}, {" 5", std::nullopt}, {"5\t1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(asset_lines::parse_unsigned<std::uint32_t>(c.text), c.value) << c.text;
}

TEST(AssetLinesTest, FloatFieldsFollowTheDecimalSyntax) {
  const double inf = std::numeric_limits<double>::infinity();
  // Numbers beyond the range of a double are accepted and become infinity or 0, as with "1e999"
  // and "1e-999". Text that is only partly a number, such as "1.2.3" or "infinit", gives no value.
  const struct {
    std::string_view text;
    std::optional<double> value;
  } cases[] = {{"0.5", 0.5}, {"+2", 2.0}, {"-1.5e2", -150.0}, {".25", 0.25}, {"3.", 3.0}, {"1E-1", 0.1},
               {"INF", inf}, {"-Infinity", -inf}, {"1e999", inf}, {"1e-999", 0.0}, {"", std::nullopt},
               {".", std::nullopt}, {"1e", std::nullopt}, {"0x10", std::nullopt}, {"1.2.3", std::nullopt},
               {"infinit", std::nullopt}, {"abc", std::nullopt}, {" 1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(asset_lines::parse_f64(c.text), c.value) << c.text;
  // NaN is unequal to itself, so it cannot be a row in the table above and needs its own check.
  const auto nan = asset_lines::parse_f64("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(AssetLinesTest, LinesDropOneCarriageReturnAndNoFinalEmptyLine) {
  std::vector<std::string> lines;
  // "b\r\r" loses only its last carriage return. The empty line in the middle is reported, but the
  // end of the text after the final newline does not count as a fifth line.
  asset_lines::for_each_line("a\r\n\nb\r\r\nc\n", [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b\r", "c"}));
}

class SuffixRawTest : public testdata::LexiconTest {};

TEST_F(SuffixRawTest, KeysAreLexiconWordsAndValuesU32) {
  testdata::ImlxTables tables;
  tables.words = {"#c", "alpha", "beta", "delta"};
  testdata::sort_words(tables);
  const LexiconFile lexicon = open_valid(tables);
  // Ids follow from the sorted word list, so they are looked up, not written as numbers. The
  // result is dereferenced unchecked, so use it only for words in the list.
  const auto id = [&](std::string_view word) { return find_word_id(lexicon, word)->id; };
  std::unordered_map<std::uint32_t, std::uint32_t> values;
  // All three "beta" rows fail: a negative value, a third field, an empty value. "gamma" is not in
  // the lexicon. For "delta" the overflowing row is dropped, then 1 is replaced by 2, whose line
  // has no newline at the end.
  read_suffix_raw(lexicon,
                  "alpha\t+7\nbeta\t-3\nbeta\t4\t5\nbeta\t\n#c\t9\ngamma\t1\ndelta\t4294967296\ndelta\t1\r\n"
                  "delta\t2",
                  values);
  const std::unordered_map<std::uint32_t, std::uint32_t> expected = {{id("alpha"), 7}, {id("#c"), 9},
                                                                      {id("delta"), 2}};
  EXPECT_EQ(values, expected);
}

TEST(BlockListTest, RowsFillPhraseSetsAndAdjacentPairs) {
  BlockTables tables;
  read_block_list(
      "x y  z\tblock_word\n"
      "p\u3000q\tblock_assoc\textra\n"
      "r s\tBLOCK_WORD\n"
      "# c d\tblock_word\n"
      "\tblock_word\n"
      "nokind\n"
      "solo\tblock_word\r\n",
      tables);
  EXPECT_EQ(sorted(tables.blocked_words), (std::vector<std::string>{"solo", "x y  z"}));
  // A block_word row goes into both sets, a block_assoc row only into this one. The kind must
  // match in case, so "BLOCK_WORD" has no effect.
  EXPECT_EQ(sorted(tables.blocked_associations), (std::vector<std::string>{"p\u3000q", "solo", "x y  z"}));
  // "x y  z" gives the pairs x-y and y-z; the double space produces no empty word. "solo" has no
  // neighbour and adds no pair.
  ASSERT_EQ(tables.blocked_word_pairs.size(), 2u);
  EXPECT_EQ(sorted(tables.blocked_word_pairs.at("x")), std::vector<std::string>{"y"});
  EXPECT_EQ(sorted(tables.blocked_word_pairs.at("y")), std::vector<std::string>{"z"});
  // The keys are p, x and y. U+3000 separates words just as a space does, though the phrase set
  // keeps it unchanged.
  ASSERT_EQ(tables.blocked_association_pairs.size(), 3u);
  EXPECT_EQ(sorted(tables.blocked_association_pairs.at("p")), std::vector<std::string>{"q"});
  EXPECT_EQ(sorted(tables.blocked_association_pairs.at("y")), std::vector<std::string>{"z"});
}

TEST(KeymapTest, ExactlyThreeFieldsFirstCharactersAndNumericWeights) {
  KeymapAlternatives alternatives;
  read_keymap_alternatives(
      "ab\tcd\t0.5\n"
      "# a\tz\t1\n"
      "x\ty\t1\t2\n"
      "x\ty\tabc\n"
      "x\ty\tnan\n"
      "x\t\t1\n"
      "\ty\t1\n"
      "\xC3\xA9\tz\t-INF\n"
      "a\tc\t2\n",
      alternatives);
  // Only the first character of each side counts, so "ab" to "cd" is stored as a to c. The later
  // row for the same pair is added, not merged. NaN is dropped while infinity is a valid weight,
  // and é is read as one character, not two bytes.
  const KeymapAlternatives expected = {
      {U'a', {{U'c', 0.5}, {U'c', 2.0}}},
      {U'\u00E9', {{U'z', -std::numeric_limits<double>::infinity()}}},
  };
  EXPECT_EQ(alternatives, expected);
}

TEST(SuffixTableTest, OrdersEntriesAndLongestMatchesFirst) {
  const SuffixTables tables = read_suffix_table(
      "ab\t\tback\t\t5\n"
      "abc\t\tsoft\t\t5\n"
      "xyz\t\tother\t\t9\n"
      "four\t\tfem\t\n"
      "q\t\tfem\t\t10\n"
      "no\t\tmasc\t\t-1\n");
  // The class names shrink to one letter: back gives 'a', soft and fem give 'b', other gives 'n'.
  // Entries go from the highest count down, and rows with an empty or negative count are left out.
  const std::vector<SuffixEntry> entries = {{"q", 'b', 10}, {"xyz", 'n', 9}, {"ab", 'a', 5}, {"abc", 'b', 5}};
  EXPECT_EQ(tables.entries, entries);
  // The one-character "q" is missing here although it has an entry and an info record. "xyz" and
  // "abc" are equally long, and the higher count comes first.
  EXPECT_EQ(tables.matches, (std::vector<std::string>{"xyz", "abc", "ab"}));
  // 10 + 9 + 5 + 5, from the accepted rows only.
  EXPECT_EQ(tables.total, 29u);
  EXPECT_EQ(tables.info.at("q"), (SuffixInfo{'b', 10}));
  EXPECT_FALSE(tables.info.contains("four"));
}

TEST(SuffixTableTest, RepeatedTextsAndExclusions) {
  const SuffixTables tables = read_suffix_table(
      "ab\t\tback\t\t5\n"
      "ab\t\tfront\t\t3\textra\n"
      "cd\t\tback\t\t4\t0\n"
      "cd\t\tback\t\t2\t1\n"
      "\t\tback\t\t0\n");
  // Info keeps the last row for each text, so "ab" has class 'b' and count 3, not 'a' and 5. An
  // empty suffix with count 0 gets a record too.
  EXPECT_EQ(tables.info.at("ab"), (SuffixInfo{'b', 3}));
  EXPECT_EQ(tables.info.at("cd"), (SuffixInfo{'a', 2}));
  EXPECT_EQ(tables.info.at(""), (SuffixInfo{'a', 0}));
  // "cd" is excluded by its first row; both "ab" rows stay, placed by the last "ab" entry.
  EXPECT_EQ(tables.matches, (std::vector<std::string>{"ab", "ab"}));
  // Repeated rows all count, excluded ones included: 5 + 3 + 4 + 2 + 0.
  EXPECT_EQ(tables.total, 14u);
  // The total never drops to 0: with no rows, or with only zero counts, it is 1 and can be used as
  // a divisor.
  EXPECT_EQ(read_suffix_table("# only a comment\n").total, 1u);
  EXPECT_EQ(read_suffix_table("z\t\tback\t\t0\n").total, 1u);
}

TEST(SuffixChainTest, ChainsNeedKnownSuffixesAndSortByCount) {
  const SuffixTables suffixes = read_suffix_table("a\t\tback\t\t1\nb\t\tfront\t\t7\nc\t\tx\t\t7\nd\t\tx\t\t3\n");
  SuffixChains chains;
  // Both sides must be known suffixes, so "zz" is refused on either side. Fields after the second
  // are ignored, and the commented row adds nothing.
  read_suffix_chains("a\td\na\tc\textra\na\tb\na\tzz\nzz\ta\n# a\tb\nd\ta\n", suffixes.info, chains);
  ASSERT_EQ(chains.size(), 2u);
  // Counts and classes come from the suffix table. "b" and "c" tie at 7, and "b" comes first
  // although the chain file lists it after "c".
  EXPECT_EQ(chains.at("a"), (std::vector<SuffixEntry>{{"b", 'b', 7}, {"c", 'n', 7}, {"d", 'n', 3}}));
  EXPECT_EQ(chains.at("d"), (std::vector<SuffixEntry>{{"a", 'a', 1}}));

  SuffixChains without_table;
  read_suffix_chains("a\tb\n", {}, without_table);
  EXPECT_TRUE(without_table.empty());
}

TEST(MergeMapTest, LeadingNarrowSpacesOnly) {
  TextMap<std::string> merge_map;
  read_merge_map("a\t" + kNnbsp + kNnbsp + "suf\n" +            // kept unchanged
                     "b\tx" + kNnbsp + "y\n" +                  // inner U+202F: skipped
                     "c\tone\ttwo\n" +                          // the rest of the line is the value
                     "\tempty left\n" + "d\t\n" + "# e\tf\n" +  // skipped
                     "c\tthree\n",                              // a later row replaces
                 merge_map);
  // The three-field row for "c" was valid, with "one", a tab and "two" as its value, but the later
  // row replaced it. "b" is absent because its U+202F is not at the start of the value.
  const TextMap<std::string> expected = {{"a", kNnbsp + kNnbsp + "suf"}, {"c", "three"}};
  EXPECT_EQ(merge_map, expected);
}

TEST(Gb2010RowsTest, TagsAndColumnCounts) {
  const Gb2010Table table = read_gb2010_rows(
      "w\tk\tv\tignored\n"
      "f\tx\t1\n"
      "f\ty\t1 \n"
      "f\tz\n"
      "n\tkeep me\n"
      "n\tthree\tcolumns\n"
      "p\tpat\n"
      "p\ta\tb\n"
      "ww\tk2\tv2\n"
      "# w\tc\td\n"
      "w\tk\tlater\n");
  // The second "w" row for "k" replaces the first, and the column after the value is ignored. "ww"
  // is not a known tag.
  EXPECT_EQ(table.words, (std::unordered_map<std::string, std::string>{{"k", "later"}}));
  // Only the exact text "1" means true; "1" with a space after it is stored as false. "z" has no
  // value column and gets no flag.
  EXPECT_EQ(table.flags, (std::unordered_map<std::string, bool>{{"x", true}, {"y", false}}));
  // Rows tagged n or p must have exactly two columns, so "three columns" is dropped, not cut
  // short.
  EXPECT_EQ(table.keep, (std::unordered_set<std::string>{"keep me"}));
  EXPECT_EQ(table.keep_patterns, (std::vector<std::string>{"pat"}));
}

TEST(Gb2010RowsTest, CarriageReturnsCommentsAndShortRows) {
  const std::string a = "\xE1\xA0\xA0";  // U+1820
  const std::string b = "\xE1\xA0\xA1";  // U+1821
  // Mixed line endings must not leak into the values: with its carriage return kept, the first
  // flag would not equal "1" and would turn false. The empty pattern, the "w" row without a value
  // and the unknown tag "x" leave no trace.
  const Gb2010Table table = read_gb2010_rows("# comment\r\nw\t" + a + "\t" + b + "\r\nf\t" + a + "\t1\nf\t" + b +
                                             "\tyes\nn\t" + a + "\np\t" + b + "\np\t\nw\tno value\nx\tignored\n\n");
  EXPECT_EQ(table.words, (std::unordered_map<std::string, std::string>{{a, b}}));
  EXPECT_EQ(table.flags, (std::unordered_map<std::string, bool>{{a, true}, {b, false}}));
  EXPECT_EQ(table.keep, (std::unordered_set<std::string>{a}));
  EXPECT_EQ(table.keep_patterns, (std::vector<std::string>{b}));
}

TEST(S2tTablesTest, MapsCharactersAndLongestKey) {
  const auto tables = read_s2t_tables(
      "\xE5\x8F\x91\t\xE7\x99\xBC\n"           // 发 -> 發
      "\xE5\x8F\x91\t\xE9\xAB\xAE\n"           // 发 -> 髮 replaces in the map only
      "\xE5\x8F\x91\xE5\xB1\x95\tX\tmore\n"  // two characters
      "\t\xE7\x99\xBC\n"
      "a\t\n");
  ASSERT_TRUE(tables.has_value());
  // Length is counted in characters, not bytes: the longest key takes six bytes but gives 2.
  EXPECT_EQ(tables->s2t_max_key_chars, 2u);
  using Rows = std::vector<std::pair<std::string_view, std::string_view>>;
  EXPECT_EQ(tables->s2t_map.rows(), (Rows{{"\xE5\x8F\x91", "\xE9\xAB\xAE"}, {"\xE5\x8F\x91\xE5\xB1\x95", "X"}}));
  // The reverse map is filled from each row with one character on both sides, so 發 is still there
  // although 髮 replaced it in the forward map. The two-character key adds nothing.
  EXPECT_EQ(tables->t2s_chars, (std::unordered_map<char32_t, char32_t>{{U'\u767C', U'\u53D1'}, {U'\u9AEE', U'\u53D1'}}));

  // With no usable row the reader returns no value, so a caller can tell this from a loaded table.
  EXPECT_FALSE(read_s2t_tables("a\t\n\tb\nnotab\n").has_value());
}

TEST(S2tTablesTest, FirstRowWinsForATraditionalCharacter) {
  const auto tables = read_s2t_tables("a\tT\nb\tT\n");
  ASSERT_TRUE(tables.has_value());
  // Here the first row wins, unlike the forward map, where a later row replaces an earlier one.
  EXPECT_EQ(tables->t2s_chars.at(U'T'), U'a');
  EXPECT_EQ(tables->s2t_max_key_chars, 1u);
}

}  // namespace
}  // namespace tavn
