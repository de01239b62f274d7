// SPDX-License-Identifier: Apache-2.0
// Reads through an opened lexicon: searches, row lookups, and damaged version 3 files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ime_core/format/lexicon_access.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

using testdata::ImlxImage;
using testdata::ImlxTables;

// Opens small lexicons through the fixture and checks what the reader functions answer. Searches
// give a position together with whether the key was found, so a miss still names the place where
// the key would go. Row and text readers return either a value or a LexiconDamage, and the tests
// compare the damage as text. Word ids and row numbers are different indexes here:
// bigram_successors takes a word id, while bigram_row, trigram_row and the statistics readers take
// a row number. kneser_ney_tables feeds several tests, so a change to its rows or strings shifts
// their expected numbers and offsets.
const std::string kFffd = "\xEF\xBF\xBD";        // U+FFFD
const std::string kFffe = "\xEF\xBF\xBE";        // U+FFFE
const std::string kFfff = "\xEF\xBF\xBF";        // U+FFFF
const std::string k20000 = "\xF0\xA0\x80\x80";   // U+20000

class LexiconAccessTest : public testdata::LexiconTest {
 protected:
  // Sorts the words before building, because the searches rely on sorted order. A test may list
  // words in any order, but the ids it expects are positions after sorting.
  LexiconFile words_lexicon(std::vector<std::string> words) {
    ImlxTables tables;
    tables.version = 3;
    tables.words = std::move(words);
    testdata::sort_words(tables);
    return open_valid(tables);
  }
};

// Formats the half-open range as first..end, or gives the damage text in its place, so a failed
// lookup shows its cause in the comparison.
std::string range_of(const LexiconFile& lexicon, std::string_view prefix) {
  const auto range = word_prefix_range(lexicon, prefix);
  if (!range) return describe_lexicon_damage(range.error());
  return std::to_string(range->first) + ".." + std::to_string(range->end);
}

TEST_F(LexiconAccessTest, FindWordIdGivesTheIdOrTheInsertionPoint) {
  const LexiconFile lexicon = words_lexicon({"b", "ba", "c", "\xE4\xB8\xAD"});
  struct Case {
    std::string key;
    bool found;
    std::uint32_t id;
  };
  // Sorted ids are 0 b, 1 ba, 2 c and 3 for the three-byte word. "b\x01" is longer than "b" but
  // below "ba", so it goes in at 1. "d" goes in at 3 because bytes compare unsigned; with signed
  // chars 0xE4 would sort below the letters.
  const Case cases[] = {
      {"a", false, 0},   {"b", true, 0},  {"b\x01", false, 1}, {"ba", true, 1},       {"bb", false, 2},
      {"c", true, 2},    {"", false, 0},  {"d", false, 3},     {"\xE4\xB8\xAD", true, 3},
      {"\xFF", false, 4},  // above every word: W
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto lookup = find_word_id(lexicon, c.key);
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->found, c.found);
    EXPECT_EQ(lookup->id, c.id);
  }
  // With no words each key goes in at 0 and is not found.
  const LexiconFile empty = words_lexicon({});
  EXPECT_FALSE(find_word_id(empty, "a")->found);
  EXPECT_EQ(find_word_id(empty, "a")->id, 0u);
}

TEST_F(LexiconAccessTest, WordPrefixRangeStopsBeforeUffffAndFourByteCharacters) {
  // ids: 0 a, 1 ab, 2 abc, 3 ab+U+FFFD, 4 ab+U+FFFE, 5 ab+U+FFFF, 6 ab+U+20000, 7 b
  const LexiconFile lexicon =
      words_lexicon({"a", "ab", "abc", "ab" + kFffd, "ab" + kFffe, "ab" + kFfff, "ab" + k20000, "b"});
  // The cut at U+FFFF applies only to the character right after the prefix. For "a" that character
  // is b in ids 1 to 6, so the words with U+FFFF and U+20000 further on stay in.
  EXPECT_EQ(range_of(lexicon, "a"), "0..7");
  EXPECT_EQ(range_of(lexicon, "ab"), "1..5");  // up to U+FFFE in, U+FFFF and U+20000 out
  EXPECT_EQ(range_of(lexicon, "abc"), "2..3");
  EXPECT_EQ(range_of(lexicon, "b"), "7..8");
  // A prefix without matches gives an empty range at its insertion point, not an error: 8 after
  // the last word, 0 before the first.
  EXPECT_EQ(range_of(lexicon, "c"), "8..8");
  EXPECT_EQ(range_of(lexicon, "0"), "0..0");
  EXPECT_EQ(range_of(lexicon, ""), "0..8");

  // Without high characters the cut drops nothing, and the range holds exactly the words that
  // start with the prefix.
  const LexiconFile plain = words_lexicon({"a", "ab", "abc", "b"});
  EXPECT_EQ(range_of(plain, "ab"), "1..3");
  EXPECT_EQ(range_of(plain, "a"), "0..3");
  EXPECT_EQ(range_of(plain, "b"), "3..4");
}

TEST_F(LexiconAccessTest, WordPrefixRangeOfLongPrefixes) {
  // Prefixes around the size where the upper key no longer fits the stack buffer.
  for (std::size_t length : {60u, 61u, 62u, 200u}) {
    SCOPED_TRACE(length);
    const std::string prefix(length, 'x');
    // The word one x shorter does not start with the prefix and sorts first, so the range begins
    // at 1. The word with y before U+20000 is inside, since y follows the prefix; the word with
    // U+20000 right after the prefix is id 5 and outside.
    const LexiconFile lexicon =
        words_lexicon({prefix.substr(1), prefix, prefix + "a", prefix + k20000, prefix + "y" + k20000, prefix + "z"});
    // Sorted: x..(n-1), prefix, prefix a, prefix y..., prefix z, prefix U+20000.
    EXPECT_EQ(range_of(lexicon, prefix), "1..5");
  }
}

TEST_F(LexiconAccessTest, PairTableContainsGivesRowOrInsertionPoint) {
  ImlxTables tables;
  tables.version = 3;
  // Twelve words, ids 0 to 11, so that the ids used in the rows below exist.
  for (int i = 0; i < 12; ++i) tables.words.push_back(std::string(1, static_cast<char>('a' + i)));
  // Rows are sorted by first word, then by second. The sentence start id is greater than the other
  // ids here, so its row comes last, as row 3.
  tables.trigrams = {{2, 3, {{1, 1}}}, {5, 8, {{1, 1}}}, {5, 10, {{1, 1}}}, {kSentenceStartWordId, 4, {{1, 1}}}};
  const LexiconFile lexicon = open_valid(tables);
  struct Case {
    std::uint32_t first, second;
    bool found;
    std::uint64_t row;
  };
  // A miss gives the number of the first row with a greater pair. (5, 9) lies between rows 1 and 2
  // and gives 2; (5, 11) and (6, 0) both pass row 2 and give 3. (8, 5) shows that the order within
  // a pair counts, as only (5, 8) has a row. The marker paired with itself is above all rows and
  // gives 4, the row count.
  const Case cases[] = {
      {5, 9, false, 2}, {5, 8, true, 1},    {5, 10, true, 2},    {0, 0, false, 0},
      {2, 3, true, 0},  {5, 11, false, 3},  {6, 0, false, 3},    {kSentenceStartWordId, 4, true, 3},
      {kSentenceStartWordId, kSentenceStartWordId, false, 4},    {8, 5, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
    const RowLookup lookup = pair_table_contains(lexicon, c.first, c.second);
    EXPECT_EQ(lookup.found, c.found);
    EXPECT_EQ(lookup.row, c.row);
  }
  // An empty pair table answers not found at row 0.
  ImlxTables no_trigrams = tables;
  no_trigrams.trigrams.clear();
  const RowLookup none = pair_table_contains(open_valid(no_trigrams), 5, 8);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.row, 0u);
}

// Four words with three bigram rows and two trigram rows. With one-letter words the word offsets
// are 0, 1, 2, 3, 4; the bigram row offsets are 0, 1, 4, 6 and the extra string offsets 0, 3, 4,
// 9. The damage cases are chosen against these numbers.
ImlxTables kneser_ney_tables(std::uint32_t version) {
  ImlxTables tables;
  tables.version = version;
  tables.words = {"a", "b", "c", "d"};
  tables.counts = {5, 6, 7, 8};
  // Word 1 and word 3 have no row, so word 2 has row 1 and the sentence start has row 2.
  tables.bigrams = {{0, {{1, 3}}}, {2, {{0, 1}, {1, 2}, {3, 4}}}, {kSentenceStartWordId, {{2, 9}, {3, 1}}}};
  tables.trigrams = {{0, 1, {{2, 3}}}, {2, 3, {{0, 1}}}};
  tables.kneser_ney = true;
  tables.continuation_counts = {11, 12, 13, 14};
  // One {total, distinct} pair for each bigram row: row 1 has the values 1 + 2 + 4 = 7 over 3
  // successors, row 2 has 9 + 1 = 10 over 2.
  tables.bigram_stats = {{3, 1}, {7, 3}, {10, 2}};
  tables.trigram_stats = {{3, 1}, {1, 1}};
  // The number of bigram entries over all rows: 1 + 3 + 2 = 6.
  tables.bigram_type_total = 6;
  // Extra strings need version 3 or later; build_imlx throws when a version 2 table has them.
  if (version >= 3) tables.extras = {{"a b", 21}, {"c", 22}, {"d a b", 23}};
  return tables;
}

TEST_F(LexiconAccessTest, KneserNeyStatisticsAndSuccessorRows) {
  const LexiconFile lexicon = open_valid(kneser_ney_tables(3));
  // The argument is a row number: row 1 belongs to word 2, not to word 1.
  EXPECT_EQ(lexicon_extra_pair(lexicon, 1).value().total, 7u);
  EXPECT_EQ(lexicon_extra_pair(lexicon, 1).value().distinct, 3u);
  EXPECT_EQ(lexicon_extra_pair(lexicon, 2).value().total, 10u);
  EXPECT_EQ(lexicon_extra_pair2(lexicon, 1).value().total, 1u);
  EXPECT_EQ(lexicon_extra_pair2(lexicon, 0).value().distinct, 1u);
  EXPECT_EQ(continuation_count(lexicon, 3).value(), 14u);

  const auto start = bigram_successors(lexicon, kSentenceStartWordId).value();
  ASSERT_TRUE(start);  // the marker's row is the last one
  ASSERT_EQ(start->count, 2u);
  EXPECT_EQ(start->entry(0).word, 2u);
  EXPECT_EQ(start->entry(0).value, 9u);
  EXPECT_EQ(start->entry(1).word, 3u);

  const auto middle = bigram_successors(lexicon, 2).value();
  ASSERT_TRUE(middle);
  ASSERT_EQ(middle->count, 3u);
  EXPECT_EQ(middle->entry(2).word, 3u);
  EXPECT_EQ(middle->entry(2).value, 4u);

  // A word without a row is a normal answer: the call succeeds and holds an empty optional. Damage
  // would make value() throw instead.
  EXPECT_FALSE(bigram_successors(lexicon, 1).value());  // between rows
  EXPECT_FALSE(bigram_successors(lexicon, 3).value());
  EXPECT_FALSE(bigram_successors(lexicon, kUnknownWordId).value());

  // Row 1 is the context (2, 3), whose only successor is word 0 with value 1.
  const RowSlice tri = trigram_row(lexicon, 1).value();
  ASSERT_EQ(tri.count, 1u);
  EXPECT_EQ(tri.entry(0).word, 0u);
  EXPECT_EQ(tri.entry(0).value, 1u);
  EXPECT_EQ(bigram_row(lexicon, 0).value().entry(0).value, 3u);

  EXPECT_EQ(extra_string_text(lexicon, 2).value(), "d a b");
  EXPECT_EQ(extra_string_value(lexicon, 2).value(), 23u);
  EXPECT_EQ(extra_string_text(lexicon, 1).value(), "c");
}

TEST_F(LexiconAccessTest, WithoutKneserNeyTablesStatisticsAreZero) {
  ImlxTables tables = kneser_ney_tables(2);
  // The statistics stay filled in the tables; only the flag is off. The readers must then answer
  // zero for valid rows rather than report damage.
  tables.kneser_ney = false;
  const LexiconFile lexicon = open_valid(tables);
  ASSERT_FALSE(lexicon.has_kneser_ney);
  for (std::uint64_t row = 0; row < lexicon.bigram_context_count; ++row) {
    EXPECT_EQ(lexicon_extra_pair(lexicon, row).value().total, 0u);
    EXPECT_EQ(lexicon_extra_pair(lexicon, row).value().distinct, 0u);
  }
  EXPECT_EQ(lexicon_extra_pair2(lexicon, 0).value().total, 0u);
  EXPECT_EQ(continuation_count(lexicon, 0).value(), 0u);
  // The rows themselves are still there.
  EXPECT_EQ(bigram_successors(lexicon, 2).value()->count, 3u);
}

// Each index is the first one past its table, except the u32 maximum for continuation_count.
// Offset tables hold one entry more than they have rows, so word offset 4 exists as the end of
// word 3, yet word_text(4) must fail because nothing ends a fifth word.
TEST_F(LexiconAccessTest, IndexesOutOfRangeAreDamageNotReads) {
  const LexiconFile lexicon = open_valid(kneser_ney_tables(3));
  struct Case {
    const char* name;
    std::function<std::optional<LexiconDamage>()> read;
    std::string expected;
  };
  // The readers return different value types, so a generic lambda reduces each result to its
  // damage, or to nullopt when the read succeeded.
  auto error_of = [](const auto& result) -> std::optional<LexiconDamage> {
    if (result) return std::nullopt;
    return result.error();
  };
  const Case cases[] = {
      {"word_text", [&] { return error_of(word_text(lexicon, 4)); }, "词库数据损坏: word offsets 4"},
      {"word_value_at", [&] { return error_of(word_value_at(lexicon, 4)); }, "词库数据损坏: word counts 4"},
      {"extra_string_text", [&] { return error_of(extra_string_text(lexicon, 3)); },
       "词库数据损坏: extra string offsets 3"},
      {"extra_string_value", [&] { return error_of(extra_string_value(lexicon, 3)); },
       "词库数据损坏: extra string values 3"},
      {"lexicon_extra_pair", [&] { return error_of(lexicon_extra_pair(lexicon, 3)); },
       "词库数据损坏: bigram context stats 3"},
      {"lexicon_extra_pair2", [&] { return error_of(lexicon_extra_pair2(lexicon, 2)); },
       "词库数据损坏: trigram context stats 2"},
      {"continuation_count", [&] { return error_of(continuation_count(lexicon, 0xFFFFFFFFu)); },
       "词库数据损坏: continuation counts 4294967295"},
      {"trigram_row", [&] { return error_of(trigram_row(lexicon, 2)); }, "词库数据损坏: trigram row offsets 2"},
      {"bigram_row", [&] { return error_of(bigram_row(lexicon, 3)); }, "词库数据损坏: bigram row offsets 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto damage = c.read();
    ASSERT_TRUE(damage);
    EXPECT_EQ(describe_lexicon_damage(*damage), c.expected);
  }
}

// A version 3 file is only layout-checked at open: offsets inside its tables may point anywhere.
// Every read through them must answer LexiconDamage, never read outside the map.
TEST_F(LexiconAccessTest, DamagedVersion3OffsetsGiveDamageFromTheReaders) {
  struct Case {
    const char* name;
    // Changes one offset in the built image. The read that follows must name the entry whose range
    // became impossible.
    std::function<void(ImlxImage&)> poke;
    std::function<std::optional<LexiconDamage>(const LexiconFile&)> read;
    std::string expected;
  };
  auto error_of = [](const auto& result) -> std::optional<LexiconDamage> {
    if (result) return std::nullopt;
    return result.error();
  };
  // An offset is both the end of one entry and the start of the next, so one poke damages two
  // neighbours. Word offset 2 set to 0 turns word 1 into the range 1 to 0. Bigram offset 2 set to
  // 7 makes row 1 run from 1 to 7 with only 6 entries in the table. For the two searches the
  // expected index is the damaged word the search reads first, so it depends on the order in which
  // the search probes the words.
  const Case cases[] = {
      {"word offset far past the blob",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 2), 0x7FFFFFFFu); },
       [&](const LexiconFile& l) { return error_of(word_text(l, 1)); }, "词库数据损坏: word offsets 1"},
      {"word offsets decrease", [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 2), 0); },
       [&](const LexiconFile& l) { return error_of(word_text(l, 1)); }, "词库数据损坏: word offsets 1"},
      {"find_word_id meets a damaged word",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 2), 0xFFFFFFFFu); },
       [&](const LexiconFile& l) { return error_of(find_word_id(l, "c")); }, "词库数据损坏: word offsets 2"},
      {"word_prefix_range meets a damaged word",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::WordOffsets, 1), 0x10000u); },
       [&](const LexiconFile& l) { return error_of(word_prefix_range(l, "b")); }, "词库数据损坏: word offsets 1"},
      {"bigram row past the entries", [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 2), 7); },
       [&](const LexiconFile& l) { return error_of(bigram_successors(l, 2)); }, "词库数据损坏: bigram row offsets 1"},
      {"bigram row offsets decrease",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 3), 3); },
       [&](const LexiconFile& l) { return error_of(bigram_successors(l, kSentenceStartWordId)); },
       "词库数据损坏: bigram row offsets 2"},
      {"bigram row of u32 max entries",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::BigramRowOffsets, 3), 0xFFFFFFFFu); },
       [&](const LexiconFile& l) { return error_of(bigram_successors(l, kSentenceStartWordId)); },
       "词库数据损坏: bigram row offsets 2"},
      {"trigram row past the entries",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::TrigramRowOffsets, 1), 0x80000000u); },
       [&](const LexiconFile& l) { return error_of(trigram_row(l, 0)); }, "词库数据损坏: trigram row offsets 0"},
      {"extra string past its blob",
       [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::ExtraStringOffsets, 1), 0x7FFFFFFFu); },
       [&](const LexiconFile& l) { return error_of(extra_string_text(l, 1)); },
       "词库数据损坏: extra string offsets 1"},
      {"extra string offsets decrease", [](ImlxImage& i) { i.put_u32(i.at(ImlxSection::ExtraStringOffsets, 2), 1); },
       [&](const LexiconFile& l) { return error_of(extra_string_text(l, 1)); },
       "词库数据损坏: extra string offsets 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one poke cannot hide or cause the damage expected from
    // another.
    ImlxImage image = testdata::build_imlx(kneser_ney_tables(3));
    c.poke(image);
    // Without a new seal the checksum would fail at open and no reader would be reached.
    image.seal();
    auto lexicon = open(image);
    ASSERT_TRUE(lexicon) << describe_lexicon_error(lexicon.error());
    const auto damage = c.read(*lexicon);
    ASSERT_TRUE(damage) << "read succeeded on a damaged table";
    EXPECT_EQ(describe_lexicon_damage(*damage), c.expected);
  }
}

TEST_F(LexiconAccessTest, UndamagedNeighboursOfADamagedEntryStillRead) {
  ImlxImage image = testdata::build_imlx(kneser_ney_tables(3));
  // Words a, b, c, d: the end of b and the start of c move past the blob.
  image.put_u32(image.at(ImlxSection::WordOffsets, 2), 0x7FFFFFFFu);
  image.seal();
  auto lexicon = open(image);
  ASSERT_TRUE(lexicon);
  // Word 0 uses offsets 0 and 1, word 3 uses offsets 3 and 4. Only words 1 and 2 touch the poked
  // offset 2, and a reader checks just the two offsets of its own entry.
  EXPECT_EQ(word_text(*lexicon, 0).value(), "a");
  EXPECT_EQ(word_text(*lexicon, 3).value(), "d");
  EXPECT_FALSE(word_text(*lexicon, 2));
}

}  // namespace
}  // namespace tavn
