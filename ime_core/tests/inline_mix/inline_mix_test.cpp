// SPDX-License-Identifier: Apache-2.0
#include "ime_core/inline_mix/inline_mix.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavn {
namespace {

// Runs the English word lookup, the emoji lookup, the pinyin verdict and the shared tables behind
// them against fixed cases. An emoji lookup gives a split, inline_emoji_pieces filters and limits
// it, and drain turns the result into a vector that can be compared. The last test reads the
// built-in table texts row by row and holds them to their format, so that a bad row fails by its
// key.
constexpr ChineseInputLayout kLetters = ChineseInputLayout::letters;
constexpr ChineseInputLayout kDigits = ChineseInputLayout::digits;
constexpr ChineseInputLayout kPairs = ChineseInputLayout::paired_letters;

// The loop tests whether a piece came, not what it holds, so an empty piece is kept as an empty
// string. The parameter is a copy, and iterating uses up only that copy.
std::vector<std::string> drain(EmojiPieces pieces) {
  std::vector<std::string> out;
  while (const auto piece = pieces.next()) out.emplace_back(*piece);
  return out;
}

TEST(InlineEnglishWord, GivesTheMostCommonWordOfTheKeysOnEachLayout) {
  struct Case {
    std::string_view keys;
    ChineseInputLayout layout;
    std::string_view display;
    bool is_override;
  };
  // On digits 43556 spells h-e-l-l-o. On paired letters i is typed as u and p as o, so tuo reads
  // as tip, and n is typed as b, so ab reads as an. The display form can differ from the keys in
  // case, as iPhone does.
  const std::vector<Case> cases = {
      {"hello", kLetters, "hello", true},   {"iphone", kLetters, "iPhone", true},
      {"api", kLetters, "API", true},       {"aardvark", kLetters, "aardvark", false},
      {"abandon", kLetters, "abandon", false},
      {"43556", kDigits, "hello", true},    {"4355", kDigits, "hell", false},
      {"228", kDigits, "act", false},       {"843", kDigits, "the", false},
      {"27", kDigits, "AR", true},          {"ab", kPairs, "an", false},
      {"tuo", kPairs, "tip", false},
  };
  for (const Case& c : cases) {
    const auto word = inline_english_word(c.keys, c.layout);
    // The word is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(word) << c.keys;
    EXPECT_EQ(word->display, c.display) << c.keys;
    EXPECT_EQ(word->is_override, c.is_override) << c.keys;
  }
}

TEST(InlineEnglishWord, KeysOutsideTheLayoutGiveNothing) {
  struct Case {
    std::string_view keys;
    ChineseInputLayout layout;
  };
  // The rows fail for different reasons: a single key is too short, capitals and spaces are no
  // letter keys, and 1 carries no letters on the digit layout. On paired letters f is typed as d,
  // so af holds a key that layout never produces. The row zzzzqqq is well formed but matches no
  // word.
  const std::vector<Case> cases = {
      {"a", kLetters},       {"", kLetters},          {"Hello", kLetters},  {"he llo", kLetters},
      {"hello", static_cast<ChineseInputLayout>(3)},  {"43", static_cast<ChineseInputLayout>(3)},
      {"4", kDigits},        {"hello", kDigits},      {"4315", kDigits},    {"43a56", kDigits},
      {"af", kPairs},        {"tip", kPairs},         {"28", kPairs},
      {"zzzzqqq", kLetters},
  };
  for (const Case& c : cases) EXPECT_FALSE(inline_english_word(c.keys, c.layout)) << c.keys;
}

// Only the whole word matches: happ is a mere beginning and "happy " has a space that is not
// trimmed, so both give nothing. The limit of 5 is above the longest expected list and cuts
// nothing off.
TEST(InlineEmoji, FindsEnglishWordsInLowerCaseAndChineseWordsUnchanged) {
  const std::vector<std::string> none;
  const std::vector<std::pair<std::string_view, std::vector<std::string>>> cases = {
      {"happy", {"\U0001F60A"}},
      {"HAPPY", {"\U0001F60A"}},
      {"Happy", {"\U0001F60A"}},
      {"alarm", {"\u23F0"}},
      {"angry", {"\U0001F620", "\U0001F621"}},
      {"\u9F99", {"\U0001F409", "\U0001F432"}},  // the curated row wins over the annotations
  };
  for (const auto& [word, emoji] : cases) {
    const auto split = inline_emoji_for_word(word);
    ASSERT_TRUE(split) << word;
    EXPECT_EQ(drain(inline_emoji_pieces(*split, none, 5)), emoji) << word;
  }
  EXPECT_FALSE(inline_emoji_for_word(""));
  EXPECT_FALSE(inline_emoji_for_word("happ"));
  EXPECT_FALSE(inline_emoji_for_word("happy "));
}

TEST(InlineEmoji, PiecesSkipExcludedTextsAndStopAtTheLimit) {
  const std::string_view angry = "\U0001F620 \U0001F621";
  const std::vector<std::string> nothing;
  // The x matches no piece and must have no effect. Only the second entry excludes something.
  const std::vector<std::string> first = {"x", "\U0001F620"};
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(angry), nothing, 2)),
            (std::vector<std::string>{"\U0001F620", "\U0001F621"}));
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(angry), first, 2)), (std::vector<std::string>{"\U0001F621"}));
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(angry), nothing, 1)), (std::vector<std::string>{"\U0001F620"}));
  // An excluded piece does not count towards the limit: the first is skipped and the second still
  // fills the single place.
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(angry), first, 1)), (std::vector<std::string>{"\U0001F621"}));
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(angry), nothing, 0)), std::vector<std::string>{});
  // Single spaces split, so doubled and outer spaces leave empty pieces.
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(" a  b "), nothing, 9)),
            (std::vector<std::string>{"", "a", "", "b", ""}));
  // Empty pieces are ordinary texts to the filter, so excluding the empty string reduces the five
  // pieces above to two.
  EXPECT_EQ(drain(inline_emoji_pieces(EmojiSplit(" a  b "), std::vector<std::string>{""}, 9)),
            (std::vector<std::string>{"a", "b"}));
}

TEST(SpellingIsPinyin, ReadsOnlyPlainSyllables) {
  struct Case {
    std::string_view keys;
    ChineseInputLayout layout;
    PinyinSpelling expected;
  };
  // A complete verdict needs the keys to end on a full syllable. In zhongg the syllable zhong is
  // followed by a g that can begin another one, which makes it a prefix.
  const std::vector<Case> cases = {
      {"zhong", kLetters, PinyinSpelling::complete},
      {"zhongguo", kLetters, PinyinSpelling::complete},
      {"xi'an", kLetters, PinyinSpelling::complete},
      {"zho", kLetters, PinyinSpelling::prefix},
      {"zhongg", kLetters, PinyinSpelling::prefix},
      {"hello", kLetters, PinyinSpelling::not_pinyin},
      {"api", kLetters, PinyinSpelling::complete},  // a pi
      {"zg", kLetters, PinyinSpelling::not_pinyin},  // no syllable, no syllable beginning
      {"z'g'", kLetters, PinyinSpelling::not_pinyin},  // apostrophes make each letter an abbreviation
      {"hello!", kLetters, PinyinSpelling::not_pinyin},
      {"", kLetters, PinyinSpelling::not_pinyin},
      {"94664", kDigits, PinyinSpelling::complete},  // zhong
  };
  for (const Case& c : cases) EXPECT_EQ(spelling_is_pinyin(c.keys, c.layout), c.expected) << c.keys;
}

TEST(InlineTables, AreBuiltOnceForAllThreads) {
  constexpr int kThreads = 8;
  // Sized before the threads start, so the elements never move, and each thread writes only its
  // own element without a lock.
  std::vector<const InlineTables*> seen(kThreads, nullptr);
  {
    // The jthreads join when this block closes, so all writes to seen are finished before it is
    // read below.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&seen, i] { seen[i] = &inline_tables(); });
  }
  for (const InlineTables* tables : seen) EXPECT_EQ(tables, &inline_tables());
  // A table takes the rows plus half of them, rounded up to a power of two. By that rule 131072
  // slots serve 43692 to 87381 rows and 8192 slots serve 2732 to 5461, so growth past such an edge
  // changes these figures.
  EXPECT_EQ(inline_tables().english[0].slot_count(), 131072u);
  EXPECT_EQ(inline_tables().emoji.slot_count(), 8192u);
}

// The committed tables keep the rules the indexes and lookups rely on.
TEST(InlineTables, CompiledTextsKeepTheirRowRules) {
  for (const std::string_view text : {inline_english_table_text(), inline_emoji_table_text()}) {
    ASSERT_FALSE(text.empty());
    // The loops below step with find plus one. Without a final LF, find would give npos, the sum
    // would wrap to 0 and the loop would start over without end.
    ASSERT_EQ(text.back(), '\n');
    std::size_t comments = 0;
    for (std::size_t at = 0; at < text.size() && text[at] == '#'; at = text.find('\n', at) + 1) ++comments;
    EXPECT_EQ(comments, 3u);
  }

  const std::set<std::uint32_t> ranks = {0, 10, 20, 35, 40, 50};
  std::string_view previous;
  std::size_t rows = 0;
  const std::string_view english = inline_english_table_text();
  for (std::size_t at = 0; at < english.size(); at = english.find('\n', at) + 1) {
    const InlineRow row = inline_table_line(english, at);
    if (row.key.starts_with('#')) continue;
    ++rows;
    ASSERT_TRUE(row.key.size() >= 2 && row.key.size() <= 22) << row.key;
    for (char c : row.key) ASSERT_TRUE(c >= 'a' && c <= 'z') << row.key;
    // Strictly ascending keys rule out duplicates as well as disorder. The empty starting value
    // lets the first key pass.
    ASSERT_GT(row.key, previous);
    const std::uint32_t rank = inline_rank(row.value);
    // A missing or malformed number reads as 4294967295, which is not in the set, so such a row
    // fails here too.
    ASSERT_TRUE(ranks.contains(rank)) << row.key;
    if (rank != 0) {
      // A ranked row must repeat its key as the display form, as in act, act, 10, with the number
      // in plain digits. Only rows of rank 0 may show something else, such as iPhone.
      ASSERT_EQ(row.value, std::string(row.key) + "\t" + std::to_string(rank));
    }
    previous = row.key;
  }
  EXPECT_GT(rows, 50000u);

  const std::string_view emoji = inline_emoji_table_text();
  for (std::size_t at = 0; at < emoji.size(); at = emoji.find('\n', at) + 1) {
    const InlineRow row = inline_table_line(emoji, at);
    if (row.key.starts_with('#')) continue;
    ASSERT_FALSE(row.value.empty()) << row.key;
    const auto split = inline_emoji_for_word(row.key);
    ASSERT_TRUE(split) << row.key;
    const std::vector<std::string> none;
    // The limit is one above the two pieces allowed, so a third piece would show up in the count.
    const std::vector<std::string> pieces = drain(inline_emoji_pieces(*split, none, 3));
    ASSERT_TRUE(pieces.size() == 1 || pieces.size() == 2) << row.key;
    for (const std::string& piece : pieces) ASSERT_FALSE(piece.empty()) << row.key;
  }
}

}  // namespace
}  // namespace tavn
