// SPDX-License-Identifier: Apache-2.0
// Segmentation asset rows, the Chinese character class and best-path word segmentation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn {
namespace {

// Words of the test vocabulary: 中 国 人 中国 中国人 大 大学 学 生 学生 abc xyz
const std::string kZhong = "\xE4\xB8\xAD";
const std::string kGuo = "\xE5\x9B\xBD";
const std::string kRen = "\xE4\xBA\xBA";
const std::string kDa = "\xE5\xA4\xA7";
const std::string kXue = "\xE5\xAD\xA6";
const std::string kSheng = "\xE7\x94\x9F";
const std::string kHao = "\xE5\xA5\xBD";  // not in the vocabulary

// Holds one version 5 lexicon with a fixed word list; a test supplies only the counts, as the text
// of an asset. The counts of a model are indexed by the word ids of this lexicon, so the two
// belong together in every lookup.
class SegmentationTest : public testdata::LexiconTest {
 protected:
  void SetUp() override {
    testdata::ImlxTables tables;
    tables.version = 5;
    tables.words = {kZhong, kGuo, kRen, kZhong + kGuo, kZhong + kGuo + kRen, kDa, kDa + kXue, kXue, kSheng,
                    kXue + kSheng, "abc", "xyz"};
    // The first table only carries the words through sorting. Prefix lookups need words with a
    // common beginning to be neighbours, so minimal_v5_tables is given the sorted list. Its result
    // replaces the whole table, so a field that should reach the file has to be set after that
    // assignment.
    testdata::sort_words(tables);
    tables = testdata::minimal_v5_tables(tables.words);
    lexicon_ = std::make_unique<LexiconFile>(open_valid(tables));
  }

  // The text comes from memory; the path is only a label, which the expected messages repeat at
  // their start.
  Result<std::unique_ptr<SegmentationModel>> parse(std::string_view text) {
    return parse_segmentation_asset(*lexicon_, text, "dir/zh_segmentation.tsv");
  }

  // For texts that are meant to parse. A parse error becomes an exception carrying the parser's
  // message, so a mistake in a test's own rows ends that test there and an empty result is not
  // dereferenced.
  std::unique_ptr<SegmentationModel> model(std::string_view text) {
    auto parsed = parse(text);
    if (!parsed) throw std::runtime_error(parsed.error());
    return std::move(*parsed);
  }

  // "text:count" per word, joined by "|".
  std::string segments(const SegmentationModel& m, std::string_view text) {
    // The null pointer means that no cancel flag is watched. A failure returns its message in
    // place of the words, so the comparison in the test fails and shows the reason.
    const auto words = segment_text_into_words(m, *lexicon_, text, nullptr);
    if (!words) return words.error();
    std::string out;
    for (const auto& word : *words) out += (out.empty() ? "" : "|") + word.text + ":" + std::to_string(word.count);
    return out;
  }

  std::unique_ptr<LexiconFile> lexicon_;
};

// Rows count from 1, and the good first row puts the faulty one at row 2; a blank line is itself
// an invalid row. 好 with count 0 shows the order of the checks: absence from the vocabulary is
// reported before the zero count. 4294967296 is one more than a 32-bit count holds, while two
// counts of 4294967295 are accepted, because only the single count is limited, not the sum.
TEST_F(SegmentationTest, RowErrorsNameTheRow) {
  const std::string ok = kZhong + "\t5\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {ok + "\n" + kGuo + "\t1\n", "dir/zh_segmentation.tsv: invalid segmentation row 2"},
      {ok + kGuo + "\t-5", "dir/zh_segmentation.tsv: invalid segmentation count at row 2"},
      {ok + kGuo + "\t", "dir/zh_segmentation.tsv: invalid segmentation count at row 2"},
      {ok + kGuo + "\t5 ", "dir/zh_segmentation.tsv: invalid segmentation count at row 2"},
      {ok + kGuo + "\t4294967296", "dir/zh_segmentation.tsv: invalid segmentation count at row 2"},
      {ok + kGuo + "\t5\tmore", "dir/zh_segmentation.tsv: invalid segmentation count at row 2"},
      {ok + kHao + "\t0", "dir/zh_segmentation.tsv: segmentation word absent from vocabulary at row 2"},
      {ok + kZhong + "\t1", "dir/zh_segmentation.tsv: zero or duplicate segmentation count at row 2"},
      {ok + kGuo + "\t0", "dir/zh_segmentation.tsv: zero or duplicate segmentation count at row 2"},
      {kZhong + "\t4294967295\n" + kGuo + "\t4294967295\n", ""},
      {"", "dir/zh_segmentation.tsv: empty segmentation asset"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse(c.text);
    // Success is turned into an empty string, so one comparison covers both outcomes.
    EXPECT_EQ(parsed ? std::string() : parsed.error(), c.error) << c.text;
  }
}

TEST_F(SegmentationTest, CountsSumExactlyBeyondU32) {
  // The sum is 4294967295 + 1 + 2 = 4294967298, which would wrap to 2 in 32 bits. The rows also
  // show that a leading plus sign, a CRLF line end and a last row without a line end are accepted.
  const auto m = model(kZhong + "\t4294967295\n" + kGuo + "\t+1\r\n" + kRen + "\t2");
  EXPECT_DOUBLE_EQ(m->ln_total(), std::log(4294967298.0));
  EXPECT_EQ(m->counts()[find_word_id(*lexicon_, kGuo)->id], 1u);
  // The length is in characters: each word here is one character of three bytes.
  EXPECT_EQ(m->max_word_chars(), 1u);
}

TEST_F(SegmentationTest, MissingFileIsTheRequiredAssetError) {
  const auto path = std::filesystem::path("/nonexistent-dir/zh_segmentation.tsv");
  const auto read = read_segmentation_asset(*lexicon_, path);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), "required Chinese segmentation asset is missing or unreadable: " + path.string());
}

TEST_F(SegmentationTest, BestPathPrefersTheMostProbableWords) {
  // The counts add up to 180. 中国人 as one word scores ln(30/180), about -1.79, against ln(50/180) +
  // ln(10/180), about -4.17, for 中国 + 人. When two paths have the same number of words the total
  // cancels out, and the products of the counts decide, as with 大学生: 40 against 20.
  const auto m = model(kZhong + "\t10\n" + kGuo + "\t10\n" + kRen + "\t10\n" + kZhong + kGuo + "\t50\n" + kZhong +
                       kGuo + kRen + "\t30\n" + kDa + kXue + "\t20\n" + kXue + kSheng + "\t40\n" + kDa + "\t1\n" +
                       kXue + "\t1\n" + kSheng + "\t1\n" + "abc\t7\n");
  EXPECT_EQ(segments(*m, ""), "");
  // 中国人 (30) beats 中国 + 人 (50 * 10 / total).
  EXPECT_EQ(segments(*m, kZhong + kGuo + kRen), kZhong + kGuo + kRen + ":30");
  // 大 + 学生 (1 * 40) beats 大学 + 生 (20 * 1).
  EXPECT_EQ(segments(*m, kDa + kXue + kSheng), kDa + ":1|" + kXue + kSheng + ":40");
  // Latin runs stay whole around the Chinese run; an unknown character is a word of count 0.
  EXPECT_EQ(segments(*m, "abc" + kZhong + kGuo + "xyz"), "abc:7|" + kZhong + kGuo + ":50|xyz:0");
  EXPECT_EQ(segments(*m, kHao + kZhong + kGuo), kHao + ":0|" + kZhong + kGuo + ":50");
  // The space does not split the run: whatever stands between Chinese runs is one word, and "a b"
  // is not in the vocabulary, so its count is 0.
  EXPECT_EQ(segments(*m, "a b" + kHao), "a b:0|" + kHao + ":0");
}

// A byte that begins no character ends a Chinese run as any other non-Chinese character does,
// also at the end of a text cut inside a character, where the bytes after the cut would complete it.
TEST_F(SegmentationTest, IllFormedBytesAreNoChineseCharacters) {
  const auto m = model(kZhong + "\t10\n" + kGuo + "\t10\n" + kZhong + kGuo + "\t50\n");
  const std::string whole = kZhong + kGuo + kZhong;
  // Four bytes are the three of 中 and the first of 国; five bytes take in the second of 国 too. The
  // views point into the longer string, so reading past their end would find the rest of 国 in
  // memory.
  EXPECT_EQ(segments(*m, std::string_view(whole).substr(0, 4)), kZhong + ":10|\xE5:0");
  EXPECT_EQ(segments(*m, std::string_view(whole).substr(0, 5)), kZhong + ":10|\xE5\x9B:0");
  EXPECT_EQ(segments(*m, "\xE3"), "\xE3:0");
  // The two stray bytes part the text into two Chinese runs, so 中 and 国 stay separate although 中国
  // has the higher count. The stray bytes together form one word, not two.
  EXPECT_EQ(segments(*m, kZhong + "\xE5\x9B" + kGuo), kZhong + ":10|\xE5\x9B:0|" + kGuo + ":10");
}

// 人 does not occur in the segmented text; its count only holds the total at 16, as 4 + 4 + 1 + 7
// and then 4 + 4 + 2 + 6. In the second model 中国 scores ln(2/16) against ln(1/16) for the two
// single characters.
TEST_F(SegmentationTest, EqualScoresKeepTheShorterWord) {
  // Total 16: 中国 (1) scores ln(1/16); 中 (4) + 国 (4) scores 2 ln(4/16), the same value exactly.
  const auto tie = model(kZhong + "\t4\n" + kGuo + "\t4\n" + kZhong + kGuo + "\t1\n" + kRen + "\t7\n");
  EXPECT_EQ(segments(*tie, kZhong + kGuo), kZhong + ":4|" + kGuo + ":4");
  // One more count for the word tips the balance its way.
  const auto word = model(kZhong + "\t4\n" + kGuo + "\t4\n" + kZhong + kGuo + "\t2\n" + kRen + "\t6\n");
  EXPECT_EQ(segments(*word, kZhong + kGuo), kZhong + kGuo + ":2");
}

TEST_F(SegmentationTest, WordCountsAndPrefixRanges) {
  const auto m = model(kZhong + "\t3\n" + kZhong + kGuo + "\t4\nabc\t9\n");
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, kZhong), 3u);
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, kZhong + kGuo), 4u);
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, kZhong + kGuo + kRen), 0u);  // a word, not listed
  // 中好 is not in the vocabulary at all and gives 0 as well, so a count of 0 does not tell an
  // unknown word from an unlisted one.
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, kZhong + kHao), 0u);
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, "abc"), 9u);
  EXPECT_EQ(segmentation_word_count(*m, *lexicon_, ""), 0u);

  const auto W = static_cast<std::uint32_t>(lexicon_->word_count);
  // Ranges are half-open over word ids: zhong up to zhong + 3 covers three words and leaves out
  // the id zhong + 3.
  const std::uint32_t zhong = find_word_id(*lexicon_, kZhong)->id;
  // 中, 中国, 中国人 are consecutive in byte order.
  EXPECT_EQ(vocabulary_prefix_range(*lexicon_, kZhong, 0, W), (VocabularyRange{zhong, zhong + 3, true}));
  // The last two arguments bound the search, so a longer prefix can be looked up inside the range
  // of a shorter one. 中 itself drops out here, and the range starts at zhong + 1.
  EXPECT_EQ(vocabulary_prefix_range(*lexicon_, kZhong + kGuo, zhong, zhong + 3),
            (VocabularyRange{zhong + 1, zhong + 3, true}));
  const auto absent = vocabulary_prefix_range(*lexicon_, kHao, 0, W);
  EXPECT_FALSE(absent.found);
  EXPECT_EQ(absent.lo, absent.hi);
  // The cached range equals the computed one, on the first and on a repeated lookup.
  EXPECT_EQ(m->first_char_range(*lexicon_, kZhong), vocabulary_prefix_range(*lexicon_, kZhong, 0, W));
  EXPECT_EQ(m->first_char_range(*lexicon_, kZhong), vocabulary_prefix_range(*lexicon_, kZhong, 0, W));
  EXPECT_EQ(m->first_char_range(*lexicon_, kHao), absent);
}

// segment_text_into_words works without a memo and is the reference; segment_word_counts has to
// give the same counts while one memo is shared by different texts, among them some with repeated
// words and some with unknown characters.
TEST_F(SegmentationTest, MemoCountsAreTheCountsOfTheWords) {
  const auto m = model(kZhong + "\t10\n" + kGuo + "\t10\n" + kRen + "\t10\n" + kZhong + kGuo + "\t50\n" + kZhong +
                       kGuo + kRen + "\t30\n" + kDa + kXue + "\t20\n" + kXue + kSheng + "\t40\n" + kDa + "\t1\n" +
                       kXue + "\t1\n" + kSheng + "\t1\n" + "abc\t7\n");
  const std::vector<std::string> texts = {
      "", kZhong + kGuo + kRen, kDa + kXue + kSheng, "abc" + kZhong + kGuo + "xyz", kHao + kZhong + kGuo, "a b" + kHao,
      kZhong + kGuo + kRen + kDa + kXue + kSheng + kZhong + kGuo, kZhong + kGuo + kGuo + kZhong,
  };
  // One memo for every text, twice over: the second round answers from what the first kept.
  SegmentationMemo memo;
  std::vector<std::uint32_t> counts;
  std::size_t kept = 0;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      const auto words = segment_text_into_words(*m, *lexicon_, text, nullptr);
      ASSERT_TRUE(words) << text;
      std::vector<std::uint32_t> expected;
      for (const SegmentedWord& word : *words) expected.push_back(word.count);
      // The vector still holds the counts of the previous text, so equality also shows that the
      // call replaces the old content and does not append to it.
      ASSERT_TRUE(segment_word_counts(*m, *lexicon_, text, nullptr, memo, counts)) << text;
      EXPECT_EQ(counts, expected) << round << " " << text;
      EXPECT_EQ(memo.word_count(*m, *lexicon_, text), segmentation_word_count(*m, *lexicon_, text)) << text;
    }
    // The size after the first round is the measure for the second, which repeats the same texts
    // and must add no entry.
    if (round == 0) kept = memo.size();
  }
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(memo.size(), kept);
  // A whole text's count is kept apart from the ranges, once.
  const std::string fresh = kSheng + kSheng + kSheng;
  // 生生生 is no word, so the answer is 0, and that 0 is remembered too: the first call adds one
  // entry, the second none.
  EXPECT_EQ(memo.word_count(*m, *lexicon_, fresh), 0u);
  EXPECT_EQ(memo.size(), kept + 1);
  EXPECT_EQ(memo.word_count(*m, *lexicon_, fresh), 0u);
  EXPECT_EQ(memo.size(), kept + 1);

  CancelFlag cancel{1};
  // Leftover values, so that the empty vector below shows that a cancelled call clears its output.
  counts = {1, 2};
  EXPECT_EQ(segment_word_counts(*m, *lexicon_, kZhong + kGuo, &cancel, memo, counts).error(), "cancelled");
  EXPECT_TRUE(counts.empty());
}

TEST_F(SegmentationTest, MemoComputesEachRangeOnce) {
  SegmentationMemo memo;
  int computed = 0;
  // The caller computes the hash, over the same bytes it passes as the text. The callback runs
  // only when the text is not yet remembered, so the counter tells how many ranges were really
  // computed.
  const auto range_of = [&](const std::string& text, VocabularyRange answer) {
    const std::uint64_t hash = fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return memo.range(text, hash, [&] {
      ++computed;
      return answer;
    });
  };
  const VocabularyRange a{1, 4, true};
  const VocabularyRange b{2, 3, false};
  EXPECT_EQ(range_of(kZhong + kGuo, a), a);
  EXPECT_EQ(range_of(kZhong + kRen, b), b);
  EXPECT_EQ(range_of(kZhong + kGuo, b), a);  // remembered, not computed again
  EXPECT_EQ(computed, 2);
  // Enough texts to grow the table several times; every one still answers what it was given.
  for (std::uint32_t i = 0; i < 2000; ++i) range_of(std::to_string(i) + kDa, {i, i + 1, true});
  for (std::uint32_t i = 0; i < 2000; ++i) {
    // The answer offered this time is an empty range, so a match can only come from the memo.
    EXPECT_EQ(range_of(std::to_string(i) + kDa, {}), (VocabularyRange{i, i + 1, true}));
  }
  // Two ranges from the start and 2000 from the loop; the second pass over the same texts computed
  // nothing.
  EXPECT_EQ(computed, 2002);
  EXPECT_EQ(range_of(kZhong + kGuo, b), a);
}

TEST_F(SegmentationTest, CancelYieldsNoWords) {
  const auto m = model(kZhong + "\t1\n");
  // The flag is set before the call, so the result is an error and no partial list, although "abc"
  // stands before the first Chinese character.
  CancelFlag cancel{1};
  const auto words = segment_text_into_words(*m, *lexicon_, "abc" + kZhong, &cancel);
  ASSERT_FALSE(words.has_value());
  EXPECT_EQ(words.error(), "cancelled");
}

TEST(ChineseCharacterTest, RangesAndTheirEdges) {
  const struct {
    char32_t code_point;
    bool chinese;
  } cases[] = {{0x3007, true},   {0x3006, false}, {0x3008, false}, {0x3400, false},  {0x3447, true},
               {0x39D0, true},   {0x39D1, true},  {0x39D2, false}, {0x4D13, true},   {0x4D19, true},
               {0x4DAE, true},   {0x4DBF, false}, {0x4DFF, false}, {0x4E00, true},   {0x9FFF, true},
               {0xA000, false},  {U'a', false},   {0x20000, false}, {0x20164, true}, {0x2CE93, true},
               {0x2CE94, false}, {0x2B127, true}, {0x2B128, true}, {0x2B129, false}, {0x10FFFF, false}};
  // The plus sign promotes char32_t to an integer, which the stream prints as a number.
  for (const auto& c : cases) EXPECT_EQ(is_chinese_character(c.code_point), c.chinese) << std::hex << +c.code_point;
  int count = 0;
  // Runs over the whole Unicode range, so a stray match far from the listed edges would change the
  // total.
  for (char32_t u = 0; u <= 0x10FFFF; ++u) count += is_chinese_character(u);
  EXPECT_EQ(count, 21266);
}

}  // namespace
}  // namespace tavn
