// SPDX-License-Identifier: Apache-2.0
// Hunspell expansion on small .aff/.dic pairs: flag forms, conditions and strip, cross product,
// continuation, NEEDAFFIX, FORBIDDENWORD, ONLYINCOMPOUND, IGNORE, the .dic's odd lines, limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "build_data/hunspell_affixes.h"
#include "temp_dir/temp_dir.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

constexpr ExpansionLimits kNoLimits{1'000, 1'000'000};

class HunspellTest : public ::testing::Test {
 protected:
  ExpandedDictionary expand(const std::string& aff, const std::string& dic, ExpansionLimits limits = kNoLimits) {
    write_pair(aff, dic);
    return expand_dictionary(dir_.file("t.aff"), dir_.file("t.dic"), limits);
  }
  std::vector<std::string> words(const std::string& aff, const std::string& dic) { return expand(aff, dic).words; }
  void write_pair(const std::string& aff, const std::string& dic) {
    std::ofstream(dir_.file("t.aff"), std::ios::binary) << aff;
    std::ofstream(dir_.file("t.dic"), std::ios::binary) << dic;
  }
  std::string error_of(const std::string& aff, const std::string& dic) {
    try {
      expand(aff, dic);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "(no error)";
  }
  testdata::TempDir dir_;
};

struct FlagCase {
  const char* mode_line;
  const char* plural;  // the flag of the plural group as the .aff names it
  const char* past;
  const char* stem_flags;
};

TEST_F(HunspellTest, ReadsEveryFlagForm) {
  const FlagCase cases[] = {
      {"", "S", "D", "SD"},
      {"FLAG long\n", "Sa", "Da", "DaSa"},
      {"FLAG num\n", "101", "7", "7,101"},
      {"FLAG UTF-8\n", "\u0416", "\u00DF", "\u00DF\u0416"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.mode_line);
    const std::string aff = std::string("SET UTF-8\n") + c.mode_line + "SFX " + c.plural + " Y 1\nSFX " + c.plural +
                            " 0 s .\n\nSFX " + c.past + " N 1\nSFX " + c.past + " 0 ed .\n";
    EXPECT_THAT(words(aff, std::string("2\nwalk/") + c.stem_flags + "\ntalk/" + c.plural + "\n"),
                ElementsAre("talk", "talks", "walk", "walked", "walks"));
  }
  // A long flag of one character, a number that is not one: the line is named.
  EXPECT_THAT(error_of("SET UTF-8\nFLAG long\n", "1\nwalk/S\n"), HasSubstr("t.dic:2"));
  EXPECT_THAT(error_of("SET UTF-8\nFLAG num\n", "1\nwalk/1,x\n"), HasSubstr("t.dic:2"));
}

TEST_F(HunspellTest, AppliesConditionsAndStrip) {
  const std::string aff =
      "SET UTF-8\n"
      "SFX S Y 3\n"
      "SFX S y ies [^aeiou]y\n"  // fly -> flies
      "SFX S 0 s [aeiou]y\n"      // day -> days
      "SFX S 0 s [^y]\n"          // cat -> cats
      "SFX C Y 1\n"
      "SFX C 0 ям [аоуыэ]\n"  // a Cyrillic class, matched by character, not byte
      "SFX E Y 1\n"
      "SFX E ое ые ое\n";  // the strip must be at the end, and the condition may cover it
  EXPECT_THAT(words(aff, "6\nfly/S\nday/S\ncat/S\nкошка/C\nдом/C\nновое/E\n"),
              ElementsAre("cat", "cats", "day", "days", "flies", "fly", "дом", "кошка", "кошкаям", "новое", "новые"));
}

TEST_F(HunspellTest, CombinesPrefixAndSuffixOnlyWhenBothCross) {
  const std::string aff =
      "SET UTF-8\n"
      "PFX U Y 1\nPFX U 0 un .\n"
      "PFX R N 1\nPFX R 0 re .\n"
      "PFX K Y 1\nPFX K k 0 k\n"  // strips a letter at the start when the condition holds
      "SFX S Y 1\nSFX S 0 s .\n"
      "SFX D N 1\nSFX D 0 ed .\n";
  // "undos" crosses; "redos" does not (R is not cross product), nor "undoed" (D is not).
  EXPECT_THAT(words(aff, "2\ndo/URSD\nknot/KS\n"),
              ElementsAre("do", "doed", "dos", "knot", "knots", "not", "nots", "redo", "undo", "undos"));
}

TEST_F(HunspellTest, TakesOneMoreSuffixThroughContinuationFlags) {
  const std::string aff =
      "SET UTF-8\n"
      "SFX A Y 2\nSFX A 0 ing/B .\nSFX A 0 er .\n"
      "SFX B Y 2\nSFX B 0 s .\nSFX B 0 ly/C .\n"
      "SFX C Y 1\nSFX C 0 x .\n";  // a third level: never reached
  EXPECT_THAT(words(aff, "1\nwalk/A\n"), ElementsAre("walk", "walker", "walking", "walkingly", "walkings"));
}

TEST_F(HunspellTest, NeedAffixMakesAStemOrAnAffixNoWordOnItsOwn) {
  // The shape of bo.aff: a stem that needs a vowel or a suffix; an empty suffix that needs more.
  const std::string aff =
      "SET UTF-8\n"
      "NEEDAFFIX N\n"
      "SFX B Y 3\n"
      "SFX B 0 \u0F72/S .\n"  // ི, and then a suffix may follow
      "SFX B 0 \u0F60 .\n"    // འ
      "SFX B 0 /NS .\n"       // nothing added, but a suffix must follow
      "SFX S Y 2\nSFX S 0 \u0F42 .\nSFX S 0 \u0F66/N .\n";  // ག, and ས that needs a third affix
  const std::string ka = "\u0F51\u0F40";  // དཀ
  EXPECT_THAT(words(aff, "1\n" + ka + "/NB\n"),
              ElementsAre(ka + "\u0F42", ka + "\u0F60", ka + "\u0F72", ka + "\u0F72\u0F42"));
  // A prefix counts as the affix a stem needs.
  EXPECT_THAT(words("SET UTF-8\nNEEDAFFIX N\nPFX P Y 1\nPFX P 0 a .\n", "1\nbc/NP\n"), ElementsAre("abc"));
}

TEST_F(HunspellTest, SkipsForbiddenAndCompoundOnlyWords) {
  const std::string aff =
      "SET UTF-8\n"
      "FORBIDDENWORD !\n"
      "ONLYINCOMPOUND c\n"
      "COMPOUNDFLAG Z\n"
      "SFX S Y 2\nSFX S 0 s .\nSFX S 0 es/! .\n";  // a forbidden form of an allowed stem
  const ExpandedDictionary expanded = expand(aff, "3\nbox/S\nbad/!S\npart/cS\n");
  EXPECT_THAT(expanded.words, ElementsAre("box", "boxs"));
  EXPECT_EQ(expanded.stems, 3u);
  EXPECT_EQ(expanded.skipped_stems, 2u);
  EXPECT_TRUE(expanded.has_compounding);
}

TEST_F(HunspellTest, ReadsTheDictionaryLinesAsHunspellWritesThem) {
  const std::string aff = "\xEF\xBB\xBFSET UTF-8\nIGNORE \u0F35\nSFX S Y 1\nSFX S 0 s .\n";
  const std::string dic =
      "\xEF\xBB\xBF## a comment before the count\n"
      "4\r\n"
      "## and after it\n"
      "# a plain comment\n"
      "cat/S\tpo:noun\n"   // morphological fields after a TAB
      "dog st:dog\n"       // and after a space, without flags
      "a\\/b\n"            // an escaped slash belongs to the word
      "\u0F40\u0F35\u0F72\n"  // ཀི༵: the ignored mark is dropped
      "\n";
  EXPECT_THAT(words(aff, dic), ElementsAre("a/b", "cat", "cats", "dog", "\u0F40\u0F72"));
}

TEST_F(HunspellTest, RefusesEncodingsOtherThanUtf8) {
  EXPECT_THAT(error_of("SET ISO8859-1\n", "1\nx\n"), HasSubstr("only SET UTF-8"));
  EXPECT_THAT(error_of("FLAG long\n", "1\nx\n"), HasSubstr("only SET UTF-8"));
  EXPECT_THAT(error_of("SET UTF-8\n", "1\nx\xFF\n"), HasSubstr("not UTF-8"));
  EXPECT_THAT(error_of("SET UTF-8\nAF 1\nAF SD\n", "1\nx/1\n"), HasSubstr("AF"));
  EXPECT_THAT(error_of("SET UTF-8\n", "x\n"), HasSubstr("stem count"));
  EXPECT_THAT(error_of("SET UTF-8\nSFX S Y one\n", "1\nx\n"), HasSubstr("t.aff:2"));
  std::filesystem::remove(dir_.file("t.dic"));
  EXPECT_THROW(expand_dictionary(dir_.file("t.aff"), dir_.file("t.dic"), kNoLimits), std::runtime_error);
}

TEST_F(HunspellTest, ToleratesTheFlawsOfTheShippedFiles) {
  // A group shorter than its header (mn_MN.aff) and an entry whose condition took the place of its
  // affix (kk_KZ.aff).
  const std::string aff =
      "SET UTF-8\n"
      "SFX A Y 3\nSFX A 0 s .\nSFX A 0 er .\n"
      "SFX B N 2\nSFX B y [aeiou]y\nSFX B 0 ed .\n";
  write_pair(aff, "1\nplay/AB\n");
  const AffixRules rules = read_affix_rules(dir_.file("t.aff"));
  EXPECT_EQ(rules.short_groups, 1u);
  EXPECT_EQ(rules.malformed_entries, 1u);
  EXPECT_EQ(rules.affix_lines, 4u);
  EXPECT_THAT(expand_dictionary(dir_.file("t.aff"), dir_.file("t.dic"), kNoLimits).words,
              ElementsAre("play", "played", "player", "plays"));
}

TEST_F(HunspellTest, LimitsFormsPerStemAndInAll) {
  const std::string aff =
      "SET UTF-8\n"
      "SFX A Y 3\nSFX A 0 s/B .\nSFX A 0 er .\nSFX A 0 ed .\n"
      "SFX B Y 1\nSFX B 0 x .\n";
  const std::string dic = "3\nwalk/A\ntalk/A\nrun\n";
  // The stem first, then one suffix in rule order; two-suffix forms go first.
  const ExpandedDictionary two = expand(aff, dic, {2, 1'000});
  EXPECT_THAT(two.words, ElementsAre("run", "talk", "talks", "walk", "walks"));
  EXPECT_EQ(two.capped_stems, 2u);
  EXPECT_EQ(two.forms, 5u);
  const ExpandedDictionary four = expand(aff, dic, {4, 1'000});
  EXPECT_THAT(four.words, ElementsAre("run", "talk", "talked", "talker", "talks", "walk", "walked", "walker", "walks"));
  // The total limit stops at the stem that crosses it.
  const ExpandedDictionary total = expand(aff, dic, {1'000, 3});
  EXPECT_THAT(total.words, ElementsAre("walk", "walked", "walker", "walks", "walksx"));
  EXPECT_EQ(total.unexpanded_stems, 2u);
  EXPECT_EQ(total.capped_stems, 0u);
}

TEST_F(HunspellTest, FindsTheWordsThatTheRulesMakeByUndoingSuffixes) {
  const std::string aff =
      "SET UTF-8\n"
      "NEEDAFFIX N\n"
      "FORBIDDENWORD !\n"
      "SFX A Y 3\nSFX A 0 ing/B .\nSFX A 0 er [^k]\nSFX A 0 s/! .\n"
      "SFX B Y 1\nSFX B 0 s .\n"
      "SFX Y Y 2\nSFX Y y ies [^aeiou]y\nSFX Y 0 /NB .\n";
  write_pair(aff, "5\nwalk/A\ntalk/A\nfly/Y\nhelp/NA\nbad/!A\n");
  const AffixRules rules = read_affix_rules(dir_.file("t.aff"));
  const auto stems = read_dictionary_stems(dir_.file("t.dic"), rules);
  const std::vector<std::string> candidates = {
      "walk", "walkings", "talk", "helping", "flies", "flys", "fly",  // words
      "walker",       // the condition refuses it
      "help",         // needs an affix
      "walks",        // forbidden form
      "walkingsing",  // three suffixes
      "bad", "bading",  // forbidden stem
      "fly\xFF",      // not UTF-8
      "run", "ing", "flyies"};
  const std::vector<std::string> words = dictionary_words_among(rules, stems, candidates);
  EXPECT_THAT(words, ElementsAre("walk", "walkings", "talk", "helping", "flies", "flys", "fly"));
  // The same answer as expanding them whole.
  std::vector<std::string> expanded;
  for (const auto& stem : stems) {
    for (auto& form : expand_stem(rules, stem, 1'000)) expanded.push_back(std::move(form));
  }
  for (const std::string& candidate : candidates) {
    SCOPED_TRACE(candidate);
    EXPECT_EQ(std::find(expanded.begin(), expanded.end(), candidate) != expanded.end(),
              std::find(words.begin(), words.end(), candidate) != words.end());
  }
}

TEST_F(HunspellTest, OrdersSuffixesByTheirUseSoThatLimitsKeepCommonForms) {
  const std::string aff =
      "SET UTF-8\n"
      "SFX A Y 4\nSFX A 0 s .\nSFX A 0 er .\nSFX A 0 ing/B .\nSFX A 0 ed .\n"
      "SFX B Y 1\nSFX B 0 s .\n";
  write_pair(aff, "2\nwalk/A\ntalk/A\n");
  AffixRules rules = read_affix_rules(dir_.file("t.aff"));
  const auto stems = read_dictionary_stems(dir_.file("t.dic"), rules);
  // "ing" is used 3 + 2 times (once under a second suffix), "er" 4 times, the others never; a
  // bare stem and a word the rules do not make count for no suffix.
  const std::uint64_t attributed = order_suffixes_by_use(
      rules, stems, {{"talker", 4}, {"walking", 3}, {"talkings", 2}, {"walk", 9}, {"running", 7}});
  EXPECT_EQ(attributed, 9u);
  std::vector<std::u32string> order;
  for (const AffixEntry& entry : rules.groups[0].entries) order.push_back(entry.add);
  EXPECT_THAT(order, ElementsAre(U"ing", U"er", U"s", U"ed"));
  EXPECT_THAT(expand_stems(rules, stems, {2, 1'000}).words, ElementsAre("talk", "talking", "walk", "walking"));
}

TEST_F(HunspellTest, ExpandsTheSameWayEveryTime) {
  const std::string aff = "SET UTF-8\nSFX A Y 2\nSFX A 0 s .\nSFX A 0 z .\nPFX P Y 1\nPFX P 0 q .\n";
  write_pair(aff, "3\nb/AP\na/PA\nc\n");
  const auto first = expand_dictionary(dir_.file("t.aff"), dir_.file("t.dic"), kNoLimits).words;
  EXPECT_THAT(first, ElementsAreArray({"a", "as", "az", "b", "bs", "bz", "c", "qa", "qas", "qaz", "qb", "qbs", "qbz"}));
  EXPECT_EQ(expand_dictionary(dir_.file("t.aff"), dir_.file("t.dic"), kNoLimits).words, first);
}

}  // namespace
}  // namespace tavn::builddata
