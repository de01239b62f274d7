// SPDX-License-Identifier: Apache-2.0
// Stem-and-suffix suggestions: harmony classes, the one-edit test and both split passes.
#include "ime_core/engine/stem_suffix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ime_core/engine/typo_variants.h"
#include "query_test_support.h"

namespace tavn {
namespace {

using index_test::cps;

TEST(HarmonyClass, LastHarmonicVowelOrKazakhLetterPresence) {
  struct Case {
    const char* language;
    std::string word;
    HarmonyClass expected;
  };
  const Case cases[] = {
      {"mn_cyrl", "ата", 'a'},
      {"mn_cyrl", "атэ", 'b'},  // the last harmonic vowel decides
      {"mn_cyrl", "эта", 'a'},
      {"mn_cyrl", "бгд", 'n'},
      {"mn_cyrl", "", 'n'},
      {"mvf", cps({0x1820, 0x1822}), 'a'},  // the neutral i is passed over
      {"mvf", cps({0x1825, 0x1828}), 'b'},
      {"ug", cps({0x0628, 0x06C7, 0x06D0}), 'b'},
      {"ug", cps({0x06D0, 0x0648}), 'a'},
      {"kk_arab", cps({0x0642, 0x0643}), 'b'},  // front letters are looked for first
      {"kk_arab", cps({0x0642, 0x062F}), 'a'},
      {"kk_arab", cps({0x0627, 0x062F}), 'a'},
      {"kk_arab", cps({0x062F, 0x062F}), 'n'},
      {"zh", "атэ", 'n'},
  };
  for (const Case& c : cases) EXPECT_EQ(harmony_class(c.language, c.word), c.expected) << c.language << " " << c.word;
}

TEST(OneEditApart, SubstitutionInsertionOrDeletionOfOneCharacter) {
  struct Case {
    std::string a, b;
    bool expected;
  };
  const Case cases[] = {
      {"ын", "ан", true},   {"ын", "ыын", true}, {"ыын", "ын", true},  {"ын", "н", true},
      {"ын", "ы", true},    {"", "а", true},     {"абв", "абвг", true}, {"абв", "агв", true},
      {"ын", "ны", false},  // a swap is two edits
      {"ын", "ын", false},  {"а", "бвг", false}, {"ын", "ааа", false},  {"абв", "аб г", false},
  };
  for (const Case& c : cases) EXPECT_EQ(one_edit_apart(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

class StemSuffix : public ::testing::Test {
 protected:
  void SetUp() override {
    // Corpus total 110; suffix total 63.
    engine_ = query_test::engine_with_words(
        "mn_cyrl", {{"ном", 40}, {"номын", 1}, {"ба", 30}, {"хот", 19}, {"бал", 20}});
  }

  // Built after the test has set what it needs.
  EngineHandle handle() {
    engine_->assets.suffix = query_test::suffix_tables({{"ын", 'n', 30}, {"ан", 'a', 20}, {"эг", 'b', 8}, {"он", 'a', 5}});
    engine_->assets.block.blocked_words.insert("номон");
    return make_engine_handle(engine_);
  }

  static double share(double count, double total) { return count / total; }

  std::shared_ptr<Engine> engine_;
};

TEST_F(StemSuffix, CorrectedSuffixAfterAVocabularyStem) {
  const auto forms = stem_suffix_suggestions(handle(), "номэн", false);
  ASSERT_TRUE(forms.has_value()) << forms.error();
  // ын makes a vocabulary word, эг is front after a back stem, он is blocked.
  const double expected = std::exp(-2.0) * share(20, 63) * (0.16 * share(40, 110)) * 0.3;
  EXPECT_EQ(*forms, ScoreMap({{"номан", expected}}));
}

TEST_F(StemSuffix, FourCharactersSplitAfterTwoOrThreeAndThreeAreTooFew) {
  const auto forms = stem_suffix_suggestions(handle(), "баэн", false);
  ASSERT_TRUE(forms.has_value());
  EXPECT_EQ(forms->size(), 3u);
  EXPECT_TRUE(forms->contains("баын"));
  EXPECT_TRUE(forms->contains("баан"));
  EXPECT_TRUE(forms->contains("баон"));
  EXPECT_TRUE(stem_suffix_suggestions(handle(), "баэ", false)->empty());
}

TEST_F(StemSuffix, AStemNeedsACountOfTwenty) {
  EXPECT_TRUE(stem_suffix_suggestions(handle(), "хотэн", false)->empty());
  EXPECT_TRUE(stem_suffix_suggestions(handle(), "балэн", false)->contains("балан"));
}

TEST_F(StemSuffix, CorrectedStemBeforeAKnownSuffix) {
  const auto forms = stem_suffix_suggestions(handle(), "нөман", false);
  ASSERT_TRUE(forms.has_value());
  // ө > о costs 0.3.
  const double expected = std::exp(-4.0 * 0.3) * share(20, 63) * (0.16 * share(40, 110)) * 0.3;
  EXPECT_EQ(*forms, ScoreMap({{"номан", expected}}));
}

TEST_F(StemSuffix, SwitchesDecideWhichPassesRun) {
  EngineHandle view = handle();
  view.options[kOptionMorph] = false;
  EXPECT_TRUE(stem_suffix_suggestions(view, "номэн", false)->empty());

  // The corrected suffix needs both typo switches; the corrected stem only the variants.
  view = handle();
  view.options[kOptionTypoEdits] = false;
  EXPECT_TRUE(stem_suffix_suggestions(view, "номэн", false)->empty());
  EXPECT_TRUE(stem_suffix_suggestions(view, "нөман", false)->contains("номан"));
  view.options[kOptionTypoCorrection] = false;
  EXPECT_TRUE(stem_suffix_suggestions(view, "нөман", false)->empty());

  view = handle();
  engine_->assets.suffix = {};
  EXPECT_TRUE(stem_suffix_suggestions(view, "номэн", false)->empty());
}

TEST_F(StemSuffix, NumericContextTakesTheStemsNumericCount) {
  EngineHandle view = handle();
  engine_->assets.suffix_raw_values[query_test::word_id(*engine_, "ном")] = 80;
  const auto plain = stem_suffix_suggestions(view, "номэн", false);
  const auto numeric = stem_suffix_suggestions(view, "номэн", true);
  ASSERT_TRUE(plain && numeric);
  EXPECT_DOUBLE_EQ(numeric->at("номан"), 2.0 * plain->at("номан"));
}

TEST_F(StemSuffix, BlockedAssociationsAreNotOffered) {
  engine_->assets.block.blocked_associations.insert("номан");
  EXPECT_TRUE(stem_suffix_suggestions(handle(), "номэн", false)->empty());
}

}  // namespace
}  // namespace tavn
