// SPDX-License-Identifier: Apache-2.0
// Learned words brought to one form per language.
#include "ime_core/engine/learned_word.h"

#include <gtest/gtest.h>

#include "learning_test_support.h"

namespace tavn {
namespace {

struct LanguageCase {
  const char* language;
  const char* text;
  const char* expected;
};

TEST(LearnedWord, LanguageRules) {
  const LanguageCase cases[] = {
      {"zh", "nvxv", "nvxu"},
      {"zh", "jvan", "juan"},
      {"zh", "v", "v"},
      {"zh", "xvv", "xuv"},
      {"zh", "lvqvyv", "lvquyu"},
      {"zh", "", ""},
      // Tibetan: the delimiter tsheg becomes the intersyllabic one; U+0F8E and U+0F8F go.
      {"bo", "\u0F40\u0F0C", "\u0F40\u0F0B"},
      {"bo", "\u0F40\u0F8E\u0F41\u0F8F", "\u0F40\u0F41"},
      // Uyghur: tatweel and fatha dropped, farsi yeh and keheh mapped, hamza kept.
      {"ug", "\u0643\u0640\u064E\u062A", "\u0643\u062A"},
      {"ug", "\u06CC\u06A9\u0671\u0621", "\u0649\u0643\u0627\u0621"},
      {"ug", "\u0670\u0628", "\u0628"},
      // Presentation forms become nominal letters through NFKC.
      {"ug", "\uFE91\uFEE0", "\u0628\u0644"},
      {"kk_arab", "\u0621\u0640\u06CC", "\u0674\u0649"},
      {"kk_arab", "\uFB8E", "\u0643"},  // keheh presentation form -> keheh -> kaf
      // Cyrillic Mongolian: NFC, then lower case.
      {"mn_cyrl", "МОНГОЛ", "монгол"},
      {"mn_cyrl", "\u0415\u0308", "\u0451"},  // E + combining diaeresis composes, then lowers
      // Traditional Mongolian without glyph codes: NFC alone.
      {"mvf", "\u1820\u1821", "\u1820\u1821"},
      {"mvf", "e\u0301", "\u00E9"},
      // Other codes keep the text, even where NFC would change it.
      {"latin", "Ae\u0301v", "Ae\u0301v"},
      {"zh_tw", "jv", "jv"},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(normalize_language_text(c.language, c.text), c.expected) << c.language << " " << c.text;
  }
}

// Normal forms need well-formed text, so text with an ill-formed byte is left to the character
// rules, which keep such a byte as it stands.
TEST(LearnedWord, IllFormedBytesAreKeptAsTheyStand) {
  EXPECT_EQ(normalize_language_text("bo", "\u0F40\xFF\u0F0C"), "\u0F40\xFF\u0F0B");
  EXPECT_EQ(normalize_language_text("bo", "\u0F0C\xE0\xBD"), "\u0F0B\xE0\xBD");  // ends inside U+0F40
  EXPECT_EQ(normalize_language_text("ug", "\u0643\u0640\xC0"), "\u0643\xC0");
  auto engine = testdata::learning_engine("mvf");
  EXPECT_EQ(normalize_learned_word(*engine, "\u202F\u1823\xE3\u1836"), "\u202F\u1824\xE3\u1822");
  EXPECT_EQ(normalize_learned_word(*engine, "\u202F\u1836\x80"), "\u202F\u1836\x80");
}

TEST(LearnedWord, MenksoftGlyphCodesAreConvertedBeforeNfc) {
  // A text with a glyph code changes; the same text without one stays as NFC alone leaves it.
  const std::string with_glyph = "\uE234";
  const std::string converted = normalize_language_text("mvf", with_glyph);
  EXPECT_NE(converted, with_glyph);
  EXPECT_EQ(converted.find("\uE234"), std::string::npos);
  EXPECT_EQ(converted, collect_normalized(NormalForm::Nfc, converted));
}

TEST(LearnedWord, NormalForms) {
  EXPECT_EQ(collect_normalized(NormalForm::Nfc, "e\u0301"), "\u00E9");
  EXPECT_EQ(collect_normalized(NormalForm::Nfc, "\uFB01"), "\uFB01");
  EXPECT_EQ(collect_normalized(NormalForm::Nfkc, "\uFB01"), "fi");
  EXPECT_EQ(collect_normalized(NormalForm::Nfkc, ""), "");
  // Longer output than input: one character decomposing into several.
  EXPECT_GT(collect_normalized(NormalForm::Nfkc, "\uFDFA").size(), std::string("\uFDFA").size() * 5);
}

TEST(LearnedWord, MongolianSuffixWordsAndMerges) {
  auto engine = testdata::learning_engine("mvf");
  engine->assets.merge_map.emplace("\u1820\u1823", "\u1820\u1824");
  engine->assets.merge_map.emplace("\u202F\u1824", "\u202F\u1828");
  const Engine& e = *engine;
  EXPECT_EQ(normalize_learned_word(e, "\u202F\u1823\u180B\u1836"), "\u202F\u1824\u1822");
  EXPECT_EQ(normalize_learned_word(e, "\u202F"), "\u202F");
  EXPECT_EQ(normalize_learned_word(e, "\u202F\u1825\u180C\u180D\u1836\u1836"), "\u202F\u1826\u1836\u1822");
  EXPECT_EQ(normalize_learned_word(e, "\u1820\u1823"), "\u1820\u1824");
  // A suffix word is never merged.
  EXPECT_EQ(normalize_learned_word(e, "\u202F\u1824"), "\u202F\u1824");
  EXPECT_EQ(normalize_learned_word(e, ""), "");
}

TEST(LearnedWord, OtherLanguagesUseTheLanguageRuleAlone) {
  auto engine = testdata::learning_engine("zh");
  engine->assets.merge_map.emplace("ju", "merged");
  EXPECT_EQ(normalize_learned_word(*engine, "jv"), "ju");
  auto cyrillic = testdata::learning_engine("mn_cyrl");
  EXPECT_EQ(normalize_learned_word(*cyrillic, "\u202FАБ"), "\u202Fаб");
}

}  // namespace
}  // namespace tavn
