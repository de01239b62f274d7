// SPDX-License-Identifier: Apache-2.0
// The hand-made traditional-script list: its keys from the engine's transliteration, the refusal
// of words the transliteration cannot spell, and the whole list built and loaded as an engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "build_data/build_data.h"
#include "build_data/mvf_builder.h"
#include "build_data/mvf_words.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

using ::testing::HasSubstr;

// Holds the hand-made word list to its own rules, then follows it through the steps that turn it
// into an engine. The list test decodes the words code point by code point, and the two
// transliteration tests work on small lists built around the two constants below. The count test
// checks how a place in the list becomes a number. The build test runs all of this on the whole
// list, loads the written lexicon and looks words up by typed keys, so a failure there with the
// small tests passing points at the build or the load.
const std::string kMongol = "\u182E\u1823\u1829\u182D\u1823\u182F";  // mongγol
const std::string kGenitive = "\u202F\u1824\u1828";                  // NNBSP un

// Cuts after each line feed and then expects the cut position to be the end of the text. "a\nb"
// gives the one line "a" and fails, because the position stays at 2 of 3; empty text gives no
// lines and passes.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the text ends in a line feed";
  return lines;
}

TEST(MvfWords, HandMadeListHoldsOnlyDistinctTraditionalScriptWords) {
  const auto words = mvf_hand_made_words();
  EXPECT_GE(words.size(), 150u);
  std::set<std::string_view> seen;
  for (std::string_view word : words) {
    SCOPED_TRACE(std::string(word));
    EXPECT_TRUE(seen.insert(word).second) << "listed twice";
    // An assertion that stops the test, because the loop below decodes the word and needs
    // well-formed UTF-8.
    ASSERT_TRUE(is_valid_utf8(word));
    std::size_t letters = 0;
    bool first = true;
    bool back_vowel = false;
    bool front_vowel = false;
    // next_code_point takes the code point off the front of rest, which is what ends the loop. The
    // flag is cleared in the loop's step, so it holds for the first code point alone.
    for (std::string_view rest = word; !rest.empty(); first = false) {
      const char32_t c = next_code_point(rest);
      const bool letter = c >= 0x1820 && c <= 0x1842;
      letters += letter ? 1 : 0;
      back_vowel = back_vowel || c == 0x1820 || c == 0x1823 || c == 0x1824;
      front_vowel = front_vowel || c == 0x1821 || c == 0x1825 || c == 0x1826;
      // U+180E may stand at any place but does not count as a letter, while U+202F may only open a
      // word.
      EXPECT_TRUE(letter || c == 0x180E || (first && c == 0x202F)) << "U+" << std::hex << std::uint32_t(c);
    }
    // A word made of U+202F or U+180E alone passes the check above and is caught here.
    EXPECT_GT(letters, 0u);
    // Native words keep vowel harmony: a mixed word has a mistyped vowel.
    EXPECT_FALSE(back_vowel && front_vowel) << "back and front vowels in one word";
  }
}

TEST(MvfTranslit, GivesEveryFormOfEachWordOnSortedLines) {
  const std::string_view words[] = {kMongol, kGenitive};
  const auto lines = lines_of(mvf_translit_text(words));
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  // A set drops duplicates, so equal sizes mean no line is written twice.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
  // Both ways of typing U+1829 before U+182D, and the suffix typed without its U+202F.
  for (const std::string& line : {kMongol + "\tmongol", kMongol + "\tmonggol", kGenitive + "\tun"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.starts_with(kMongol + "\t") || line.starts_with(kGenitive + "\t")) << line;
  }
}

TEST(MvfTranslit, RefusesAWordItCannotSpellAndNamesIt) {
  struct Refused {
    std::string word;
    std::string named;  // part of the message
  };
  const Refused cases[] = {
      {"abc", "U+0061 U+0062 U+0063"},
      {"\u043C\u043E\u043D\u0433\u043E\u043B", "U+043C"},  // Cyrillic
      {"\u183B\u1820", "U+183B U+1820"},                    // a letter with no Latin key
      {"\u202F", "U+202F"},                                 // no letter
      {"\u182A\u1822 \u182A\u1820", "U+0020"},              // two words
      {"", "\"\""},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.named);
    // The good word comes first, so the case also shows that one bad word refuses the whole list.
    const std::string_view words[] = {kMongol, c.word};
    try {
      mvf_translit_text(words);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.named));
    }
  }
}

TEST(MvfCounts, FollowTheRankAndRefuseARepeatedWord) {
  const std::string_view ranked[] = {kGenitive, kMongol, "\u182A\u1822"};
  const auto counts = mvf_ranked_counts(ranked).sorted();
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [word, count] : counts) {
    // The rank is looked up from the word, so the check does not depend on the order sorted()
    // returns. The suffix gets the full top count, the second word half of it and the third word a
    // third.
    const std::uint64_t rank = word == kGenitive ? 1 : word == kMongol ? 2 : 3;
    EXPECT_EQ(count, kMvfTopCount / rank) << word;
  }
  // The first word comes back at rank 3, which would give it two different counts.
  const std::string_view repeated[] = {kMongol, kGenitive, kMongol};
  EXPECT_THROW(mvf_ranked_counts(repeated), std::runtime_error);
}

TEST(MvfBuild, WholeListLoadsAsAnEngineThatFindsWordsByTheirKeys) {
  testdata::TempDir dir;
  const LanguageBuild build = build_mvf(BuildInputs{}, dir.path());
  EXPECT_EQ(build.language, "mvf");
  ASSERT_EQ(build.sources.size(), 1u);
  EXPECT_EQ(build.sources[0].package, "hand-made");
  EXPECT_EQ(build.sources[0].version, "");
  EXPECT_THAT(build.sources[0].use, HasSubstr("hand-made for Tavn Type"));

  const auto words = mvf_hand_made_words();
  const auto handle = load_engine_assets(dir.file("mvf.imlx"), {.verify_lexicon = true});
  ASSERT_TRUE(handle.has_value()) << handle.error();
  const Engine& engine = *handle->engine;
  EXPECT_EQ(engine.lexicon.version, 3u);
  EXPECT_EQ(engine.lexicon.word_count, words.size());

  // Collects the words in the half-open range of entries that share a key. Several words may have
  // the same key, hence a set and a contains check; an unknown key gives an empty set.
  const auto word_of_key = [&](std::string_view key) {
    std::set<std::string> found;
    const IndexRange range = engine.translit_keys.find(key);
    for (std::size_t i = range.first; i < range.end; ++i) {
      found.emplace(*word_text(engine.lexicon, engine.translit_keys.word_id_at(i)));
    }
    return found;
  };
  EXPECT_TRUE(word_of_key("mongol").contains(kMongol));
  EXPECT_TRUE(word_of_key("un").contains(kGenitive));

  // Every word has a key, and the suffixes are the engine's suffix words.
  std::set<std::uint32_t> keyed;
  // A word with several typed forms appears under several keys, and the set counts its id once. As
  // the lexicon holds as many words as the list, equal sizes leave no word without a key.
  for (std::size_t i = 0; i < engine.translit_keys.size(); ++i) keyed.insert(engine.translit_keys.word_id_at(i));
  EXPECT_EQ(keyed.size(), words.size());
  const auto suffixes = std::count_if(words.begin(), words.end(), [](std::string_view w) { return w.starts_with("\u202F"); });
  // Without this, the comparison below would also pass with no suffixes on either side.
  EXPECT_GT(suffixes, 0);
  EXPECT_EQ(engine.core.mvf_suffix.source_ids.size(), static_cast<std::size_t>(suffixes));

  const auto first = find_word_id(engine.lexicon, words[0]);
  ASSERT_TRUE(first.has_value() && first->found);
  // The first word of the list has rank 1, so its stored value is the top count undivided.
  EXPECT_EQ(*word_value_at(engine.lexicon, first->id), kMvfTopCount);
}

}  // namespace
}  // namespace tavn::builddata
