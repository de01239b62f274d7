// SPDX-License-Identifier: Apache-2.0
// The three hunspell-based builders (mn_cyrl, kk_arab, bo) on small trees, checked by reading
// the lexicon they write back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "build_data/build_data.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

using LexiconWords = std::vector<std::pair<std::string, std::uint32_t>>;

// Gives each test a temporary tree with three parts: "root" stands in for the installed system,
// "work" for the unpacked sources, and "out" takes the result. A test puts its small inputs in
// place, runs one builder, then reads the lexicon back and checks words, counts, sources and notes
// together, so the figures in the notes must agree with the words listed.
class HunspellBuildersTest : public ::testing::Test {
 protected:
  HunspellBuildersTest() {
    inputs_.work = dir_.file("work");
    inputs_.root = dir_.file("root");
    // Keyed by package name; the tests expect these strings again as the versions in
    // build.sources.
    inputs_.versions = {{"hunspell-mn", "1:7.5.0-1"},   {"dasher-data", "5.0.0-4"},
                        {"hunspell-kk", "1.1-3"},       {"hunspell-bo", "0.4.0-1.1"},
                        {"tesseract-ocr-bod", "1:4.1.0-2"}};
  }
  void put(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Goes through system_file, the inputs' own mapping, so that an absolute path lands below the
  // temporary root and not on the real system.
  void put_system(const std::string& absolute, const std::string& text) { put(inputs_.system_file(absolute), text); }

  // The lexicon's words and counts, after checking its header.
  LexiconWords read_lexicon(const std::string& language) {
    // Reads from "out" only, so a test must build into that folder before calling this.
    const auto lexicon = open_imlx(dir_.file("out") / (language + ".imlx"), true);
    EXPECT_TRUE(lexicon.has_value());
    // EXPECT_TRUE records a failure but goes on, and ASSERT cannot be used in a function that
    // returns a value, so this return keeps the empty result from being dereferenced.
    if (!lexicon) return {};
    EXPECT_EQ(lexicon->language, language);
    EXPECT_EQ(lexicon->version, 3u);
    LexiconWords words;
    // Words are collected in id order, which makes the ElementsAre checks cover the stored order
    // as well as the content.
    for (std::uint32_t id = 0; id < lexicon->word_count; ++id) {
      words.emplace_back(std::string(*word_text(*lexicon, id)), *word_value_at(*lexicon, id));
    }
    return words;
  }
  std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testdata::TempDir dir_;
  BuildInputs inputs_;
};

TEST_F(HunspellBuildersTest, MongolianCountsDictionaryWordsInTheText) {
  put_system("/usr/share/hunspell/mn_MN.aff",
             "SET UTF-8\nFLAG long\nFORBIDDENWORD !!\nCOMPOUNDFLAG ++\n"
             "SFX F0 Y 2\nSFX F0 0 ын .\nSFX F0 0 д .\n");
  // Four stems, one per filter: a capitalised one that must meet "ном" in the text, one that also
  // carries the compound flag, a forbidden one, and a symbol that is no word.
  put_system("/usr/share/hunspell/mn_MN.dic", "4\n## mn_MN.dic\nНОМ/F0\nгэр/F0++\nмуу/!!\n%\n");
  // By hand: ном 2, номын 1, сайн 3, гэрд 2, өдөр 2 and ганц 1, with capitals folded and
  // punctuation cut off; the Latin word and the number must not show up. The dictionary forms гэр
  // and номд are absent here and still get the count 1.
  put_system("/usr/share/dasher/training_mongolian_MN.txt",
             "Ном ном номын. Сайн сайн сайн! hello 123 гэрд Өдөр өдөр; ганц гэрд\n");
  const LanguageBuild build = build_mn_cyrl(inputs_, dir_.file("out"));

  // Two forms per stem: the stem and the form of the suffix the text uses most ("д" twice, "ын"
  // once). "номын" is cut from the expansion, but the text has it and the rules make it: it comes
  // back with its count. "ганц" occurs once and is no dictionary word.
  EXPECT_THAT(read_lexicon("mn_cyrl"), ElementsAre(Pair("гэр", 1u), Pair("гэрд", 2u), Pair("ном", 2u),
                                                   Pair("номд", 1u), Pair("номын", 1u), Pair("сайн", 3u),
                                                   Pair("өдөр", 2u)));
  EXPECT_EQ(build.language, "mn_cyrl");
  ASSERT_EQ(build.sources.size(), 2u);
  EXPECT_EQ(build.sources[0].package, "hunspell-mn");
  EXPECT_EQ(build.sources[0].version, "1:7.5.0-1");
  EXPECT_THAT(build.sources[0].licence, HasSubstr("LPPL"));
  EXPECT_EQ(build.sources[1].package, "dasher-data");
  EXPECT_EQ(build.sources[1].licence, "GPL-2+");
  ASSERT_GE(build.notes.size(), 4u);
  // The five are ном, номд, номын, гэр and гэрд; the two from the text alone are сайн and өдөр.
  EXPECT_THAT(build.notes[0], HasSubstr("7 words: 5 from the dictionary (4 stems"));
  EXPECT_THAT(build.notes[0], HasSubstr("2 more from the text"));
  // Counted are ном, гэрд and номын, the last being the one beyond the expansion. The three
  // running words below are номын once and гэрд twice.
  EXPECT_THAT(build.notes[1], HasSubstr("3 dictionary words counted in the text (1 of them beyond"));
  EXPECT_THAT(build.notes[2], HasSubstr("3 running words of the text carry a suffix"));
  EXPECT_THAT(build.notes[3], HasSubstr("1 dictionary forms left out"));  // "%"

  // A second build from the same inputs must give the same file, byte for byte.
  build_mn_cyrl(inputs_, dir_.file("again"));
  EXPECT_EQ(read_bytes(dir_.file("again") / "mn_cyrl.imlx"), read_bytes(dir_.file("out") / "mn_cyrl.imlx"));
}

TEST_F(HunspellBuildersTest, KazakhIsWrittenInTheArabicScript) {
  // The conditions pick the suffix by the stem's last vowel: ауыл takes дар, көл takes дер. The
  // third entry has its condition where the affix belongs and must add no form.
  put_system("/usr/share/hunspell/kk_KZ.aff",
             "\xEF\xBB\xBFSET UTF-8\nSFX A N 3\nSFX A 0 дар [аоұы]л\nSFX A 0 дер [әеөүі]л\nSFX A у [аоуұыэ]ву\n");
  // The literal is split after the byte order mark because "4" is a hex digit and would otherwise
  // be read as part of the \xBF escape.
  put_system("/usr/share/hunspell/kk_KZ.dic", "\xEF\xBB\xBF" "4\nкөл/A\nауыл/A\nAманжол/A\nүй\n");
  const LanguageBuild build = build_kk_arab(inputs_, dir_.file("out"));

  EXPECT_THAT(read_lexicon("kk_arab"), ElementsAre(Pair("اۋىل", 1u), Pair("اۋىلدار", 1u), Pair("كول", 1u),
                                                   Pair("كولدەر", 1u), Pair("ٴۇي", 1u)));
  ASSERT_EQ(build.sources.size(), 1u);
  EXPECT_EQ(build.sources[0].package, "hunspell-kk");
  EXPECT_EQ(build.sources[0].version, "1.1-3");
  EXPECT_EQ(build.sources[0].licence, "GPL-2+ or LGPL-2.1+ or MPL-1.1+");
  ASSERT_GE(build.notes.size(), 2u);
  EXPECT_THAT(build.notes[0], HasSubstr("5 words"));
  // The stem that starts with a Latin A and its дар form; neither can be spelled in Arabic
  // letters.
  EXPECT_THAT(build.notes[1], HasSubstr("2 forms skipped"));
}

TEST_F(HunspellBuildersTest, TibetanJoinsSyllablesAndListedWords) {
  // ཀ is no word alone. Group B gives ཀི, which may take ག to make ཀིག, or adds nothing and then
  // requires ག, making ཀག. With བོད that is four syllables.
  put_system("/usr/share/hunspell/bo.aff",
             "SET UTF-8\nNEEDAFFIX N\nSFX B Y 2\nSFX B 0 \u0F72/S .\nSFX B 0 /NS .\nSFX S Y 1\nSFX S 0 \u0F42 .\n");
  put_system("/usr/share/hunspell/bo.dic", "2\n\u0F40/NB\n\u0F56\u0F7C\u0F51\n");  // ཀ/NB, བོད
  put(dir_.file("work") / "tesseract" / "bod.words",
      "\u0F56\u0F7C\u0F51\n"                                      // བོད, also a syllable
      "\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42\u0F0B\n"        // བོད་ཡིག་: the trailing tsheg goes
      "\u0F40\u0F72\u0F0D\r\n"                                    // ཀི།: the shad goes
      "$,$\nabc\n\u0F40\u0F21\n"                                  // symbols, Latin, a Tibetan digit
      "\u0F40\u0F0B\u0F0B\u0F41\n\u0F0B\u0F40\n"                  // doubled and leading tsheg
      "\u0F61\u0F72\u0F42\n");                                    // ཡིག
  const LanguageBuild build = build_bo(inputs_, dir_.file("out"));

  // Count 2 marks a word found in both sources, here ཀི and བོད; the others have 1.
  EXPECT_THAT(read_lexicon("bo"),
              ElementsAre(Pair("\u0F40\u0F42", 1u), Pair("\u0F40\u0F72", 2u), Pair("\u0F40\u0F72\u0F42", 1u),
                          Pair("\u0F56\u0F7C\u0F51", 2u), Pair("\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42", 1u),
                          Pair("\u0F61\u0F72\u0F42", 1u)));
  ASSERT_EQ(build.sources.size(), 2u);
  EXPECT_EQ(build.sources[0].package, "hunspell-bo");
  EXPECT_EQ(build.sources[0].licence, "CC0");
  EXPECT_EQ(build.sources[1].package, "tesseract-ocr-bod");
  EXPECT_EQ(build.sources[1].licence, "Apache-2.0");
  ASSERT_EQ(build.notes.size(), 3u);
  // Nine entries less five dropped leaves four, and 4 + 4 - 2 shared gives six words.
  EXPECT_THAT(build.notes[0], HasSubstr("6 words: 4 syllables from 2 dictionary stems, 4 words from 9 entries"));
  EXPECT_THAT(build.notes[0], HasSubstr("2 of them also"));
  EXPECT_THAT(build.notes[2], HasSubstr("5 word-list entries dropped"));
}

TEST_F(HunspellBuildersTest, NameTheMissingInput) {
  // Returns the error text, or "(built)" when nothing is thrown, so an unexpected success fails
  // the substring check with a readable value.
  const auto missing = [this](auto builder) {
    try {
      builder(inputs_, dir_.file("out"));
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(built)");
  };
  EXPECT_THAT(missing(build_mn_cyrl), HasSubstr("mn_MN.aff"));
  EXPECT_THAT(missing(build_kk_arab), HasSubstr("kk_KZ.aff"));
  EXPECT_THAT(missing(build_bo), HasSubstr("bo.aff"));
  // Dictionaries without stems are enough to get the builder past its first inputs, so that the
  // next missing file is the one named.
  put_system("/usr/share/hunspell/mn_MN.aff", "SET UTF-8\n");
  put_system("/usr/share/hunspell/mn_MN.dic", "0\n");
  EXPECT_THAT(missing(build_mn_cyrl), HasSubstr("training_mongolian_MN.txt"));
  put_system("/usr/share/hunspell/bo.aff", "SET UTF-8\n");
  put_system("/usr/share/hunspell/bo.dic", "0\n");
  EXPECT_THAT(missing(build_bo), HasSubstr("bod.words"));
}

}  // namespace
}  // namespace tavn::builddata
