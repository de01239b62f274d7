// SPDX-License-Identifier: Apache-2.0
// The Uyghur words of the OCR list: the letter filter and spelling normalisation, and the
// lexicon build_ug writes from a small list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "build_data/build_data.h"
#include "build_data/ug_words.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Takes Uyghur entries from raw list text to a finished lexicon. The table test normalises an
// entry, then classifies the normalised text, the order in which both functions are meant to be
// chained. The build tests write a word list into a temporary work folder, run build_ug on it and
// read back the notes and the lexicon. They also cover a list that is absent and one that yields
// no word.
struct WordCase {
  const char* name;
  std::string entry;
  std::string normalised;
  UyghurWordVerdict verdict;
};

TEST(UyghurWords, NormalisesAndSortsOutEntries) {
  const std::string kitab = "\u0643\u0649\u062A\u0627\u0628";  // كىتاب
  // Kept words show what normalisation folds: presentation forms, tatweel, ligatures and combining
  // hamza. With U+064A U+0640 U+0654 the tatweel has to go before the hamza can join the yeh as
  // U+0626. Refused entries are expected back unchanged, even the empty one and the one that is
  // not UTF-8.
  const WordCase cases[] = {
      {"plain word", kitab, kitab, UyghurWordVerdict::kept},
      {"presentation forms", "\uFEDB\uFBE9\uFE98\uFE8E\uFE8F", kitab, UyghurWordVerdict::kept},
      {"tatweel", "\u0643\u0649\u0640\u062A\u0627\u0640\u0628", kitab, UyghurWordVerdict::kept},
      {"lam-alef ligature", "\uFEFB\u0632\u0649\u0645", "\u0644\u0627\u0632\u0649\u0645", UyghurWordVerdict::kept},
      {"yeh and combining hamza", "\u064A\u0654\u06C7", "\u0626\u06C7", UyghurWordVerdict::kept},
      {"tatweel before combining hamza", "\u064A\u0640\u0654\u06C7", "\u0626\u06C7", UyghurWordVerdict::kept},
      {"oe and yeh", "\u0626\u06C6\u064A", "\u0626\u06C6\u064A", UyghurWordVerdict::kept},
      {"ue, ch and i", "\u0626\u06C8\u0631\u06C8\u0645\u0686\u0649", "\u0626\u06C8\u0631\u06C8\u0645\u0686\u0649",
       UyghurWordVerdict::kept},
      {"ng and e-acute", "\u0645\u06D0\u0646\u0649\u06AD", "\u0645\u06D0\u0646\u0649\u06AD", UyghurWordVerdict::kept},
      {"zh, u and w", "\u0698\u06C7\u0631\u0646\u0627\u0644\u06CB\u06D5",
       "\u0698\u06C7\u0631\u0646\u0627\u0644\u06CB\u06D5", UyghurWordVerdict::kept},
      {"g and p", "\u06AF\u06C8\u0644\u067E", "\u06AF\u06C8\u0644\u067E", UyghurWordVerdict::kept},
      {"Arabic heh for e", "\u0631\u06D5\u06BE\u0645\u0647\u062A", "\u0631\u06D5\u06BE\u0645\u0647\u062A",
       UyghurWordVerdict::foreign_character},
      {"Farsi yeh", "\u062A\u062D\u0645\u06CC\u0644", "\u062A\u062D\u0645\u06CC\u0644",
       UyghurWordVerdict::foreign_character},
      {"keheh", "\u06A9\u0627\u0631", "\u06A9\u0627\u0631", UyghurWordVerdict::foreign_character},
      {"Arabic vowel mark", "\u0645\u064E\u0627\u0646", "\u0645\u064E\u0627\u0646", UyghurWordVerdict::foreign_character},
      {"zero-width non-joiner", "\u0631\u0627\u200C\u0628\u06D5", "\u0631\u0627\u200C\u0628\u06D5",
       UyghurWordVerdict::foreign_character},
      {"hyphenated compound", "\u0631\u06D5\u062A-\u0631\u06D5\u062A", "\u0631\u06D5\u062A-\u0631\u06D5\u062A",
       UyghurWordVerdict::foreign_character},
      {"digit", "2\u0628\u0627", "2\u0628\u0627", UyghurWordVerdict::foreign_character},
      {"Latin and symbols", "`\u00A9+", "`\u00A9+", UyghurWordVerdict::foreign_character},
      {"empty", "", "", UyghurWordVerdict::foreign_character},
      {"not UTF-8", "\u0628\xFF", "\u0628\xFF", UyghurWordVerdict::foreign_character},
      {"Arabic article", "\u0627\u0644\u0645\u0642\u062F\u0633", "\u0627\u0644\u0645\u0642\u062F\u0633",
       UyghurWordVerdict::initial_vowel},
      {"cut-off word", "\u06D5\u0631\u0643\u0649\u06AD", "\u06D5\u0631\u0643\u0649\u06AD",
       UyghurWordVerdict::initial_vowel},
      {"consonants only", "\u0628\u0633\u0628\u0628", "\u0628\u0633\u0628\u0628", UyghurWordVerdict::no_vowel},
      {"hamza carrier alone", "\u0626", "\u0626", UyghurWordVerdict::no_vowel},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string normalised = normalise_uyghur_word(c.entry);
    EXPECT_EQ(normalised, c.normalised);
    // The verdict is taken on the normalised text, since the entry itself may hold presentation
    // forms or tatweel that are not letters of the alphabet. The lone hamza carrier counts as a
    // letter but not as a vowel, so it ends as no_vowel and not as initial_vowel.
    EXPECT_EQ(classify_uyghur_word(normalised), c.verdict);
  }
}

class UgBuildTest : public ::testing::Test {
 protected:
  // Writes the list where build_ug looks for it and returns inputs pointing there. The folder has
  // to exist first, because an output stream does not create folders. The stream is a temporary,
  // so the list is flushed and closed before the function returns.
  BuildInputs inputs_with_list(const std::string& list) {
    std::filesystem::create_directories(dir_.file("work") / "tesseract");
    std::ofstream(dir_.file("work") / "tesseract" / "uig.words", std::ios::binary) << list;
    BuildInputs inputs;
    inputs.work = dir_.file("work");
    inputs.root = dir_.file("root");
    inputs.versions = {{"tesseract-ocr-uig", "1:4.1.0-2"}};
    return inputs;
  }
  static std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The test framework makes a new fixture object for each test, so tests do not share this
  // folder.
  testdata::TempDir dir_;
};

TEST_F(UgBuildTest, WritesTheUyghurWordsOnceEachWithTheFloorCount) {
  const std::string kitab = "\u0643\u0649\u062A\u0627\u0628";    // كىتاب
  const std::string mektep = "\u0645\u06D5\u0643\u062A\u06D5\u067E";  // مەكتەپ
  // Seven entries and one blank line, which is not counted. The symbols and the word with Farsi
  // yeh have foreign characters, one entry starts with a vowel letter and one has no vowel. That
  // leaves three entries, two of them spellings of one word, so two words remain. The carriage
  // return after the second entry must be dropped too.
  const std::string list = "`\u00A9\n" + mektep + "\r\n\n\uFEDB\uFBE9\uFE98\uFE8E\uFE8F\n" + kitab +
                           "\n\u0627\u0644\u0645\u0642\u062F\u0633\n\u0628\u0633\u0628\u0628\n\u062A\u062D\u0645\u06CC\u0644\n";
  const BuildInputs inputs = inputs_with_list(list);
  const LanguageBuild build = build_ug(inputs, dir_.file("ug"));

  EXPECT_EQ(build.language, "ug");
  ASSERT_EQ(build.sources.size(), 1u);
  EXPECT_EQ(build.sources[0].package, "tesseract-ocr-uig");
  EXPECT_EQ(build.sources[0].version, "1:4.1.0-2");
  EXPECT_EQ(build.sources[0].licence, "Apache-2.0");
  ASSERT_EQ(build.notes.size(), 3u);
  EXPECT_THAT(build.notes[0], HasSubstr("2 Uyghur words from 7 entries"));
  EXPECT_THAT(build.notes[1], HasSubstr("Dropped: 2 entries with a character outside"));
  EXPECT_THAT(build.notes[1], HasSubstr("1 starting with a vowel letter"));
  EXPECT_THAT(build.notes[1], HasSubstr("1 without any vowel letter"));
  // The entry in presentation forms is the one changed. Losing a carriage return does not count as
  // a change by normalisation.
  EXPECT_THAT(build.notes[2], HasSubstr("changed by it: 1 (1 kept)"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.file("ug")), std::filesystem::directory_iterator{}),
            1);  // the lexicon alone

  const auto lexicon = open_imlx(dir_.file("ug") / "ug.imlx", true);
  ASSERT_TRUE(lexicon.has_value());
  EXPECT_EQ(lexicon->version, 3u);
  EXPECT_EQ(lexicon->language, "ug");
  // Stops the test here unless ids 0 and 1 both exist, since the loop below reads them.
  ASSERT_EQ(lexicon->word_count, 2u);
  std::vector<std::string> words;
  for (std::uint32_t id = 0; id < 2; ++id) {
    words.emplace_back(*word_text(*lexicon, id));
    // The word listed twice also has the value 1: repeats are merged, not added up.
    EXPECT_EQ(*word_value_at(*lexicon, id), 1u);
  }
  EXPECT_THAT(words, ElementsAre(kitab, mektep));  // bytewise: U+0643 before U+0645

  // The same list gives the same bytes.
  build_ug(inputs, dir_.file("again"));
  // Building into another folder shows that the output path leaves no trace in the lexicon.
  EXPECT_EQ(read_bytes(dir_.file("again") / "ug.imlx"), read_bytes(dir_.file("ug") / "ug.imlx"));
}

TEST_F(UgBuildTest, RefusesAMissingOrWordlessList) {
  BuildInputs missing;
  missing.work = dir_.file("nowhere");
  // The version is given, so the missing list is what the build has to complain about.
  missing.versions = {{"tesseract-ocr-uig", "1"}};
  try {
    build_ug(missing, dir_.file("ug"));
    ADD_FAILURE() << "built without a list";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("uig.words"));
  }
  // Here the list exists, but one entry is foreign and the other has no vowel, so nothing is left
  // to write.
  EXPECT_THROW(build_ug(inputs_with_list("`\u00A9\n\u0628\u0633\u0628\u0628\n"), dir_.file("ug")), std::runtime_error);
}

}  // namespace
}  // namespace tavn::builddata
