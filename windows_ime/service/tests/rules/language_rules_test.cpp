// SPDX-License-Identifier: Apache-2.0
#include "rules/language_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

using Words = std::vector<std::string>;

// Checks the typing rules of Traditional Mongolian, Cyrillic Mongolian, Chinese and Latin side by
// side, mostly through tables that give each rule set a text and the expected answer. The four
// references are bound during static initialization, before any test runs, and all tests share
// them. The rules cover which characters belong to a composition, what ends a sentence, how
// committed text is trimmed and which earlier words serve as context.
const LanguageRules& mvf = language_rules_for(Language::Mvf);
const LanguageRules& mn = language_rules_for(Language::MnCyrl);
const LanguageRules& zh = language_rules_for(Language::Zh);
const LanguageRules& latin = language_rules_for(Language::Latin);

TEST(LanguageRules, EachLanguageHasItsSetAndOthersAreLatin) {
  EXPECT_EQ(mvf.language(), Language::Mvf);
  EXPECT_EQ(mn.language(), Language::MnCyrl);
  EXPECT_EQ(zh.language(), Language::Zh);
  EXPECT_EQ(latin.language(), Language::Latin);
  for (Language other : {Language::Bo, Language::Ug, Language::KkArab}) {
    // Compared by address: these languages get the Latin object itself, so its language() answers
    // Latin for them too.
    EXPECT_EQ(&language_rules_for(other), &latin);
  }
  EXPECT_TRUE(mvf.space_commits_by_default());
  EXPECT_FALSE(mn.space_commits_by_default());
  EXPECT_TRUE(zh.space_commits_by_default());
  EXPECT_FALSE(latin.space_commits_by_default());
  EXPECT_EQ(mn.segment_separator(), " ");
  for (const LanguageRules* rules : {&mvf, &zh, &latin}) EXPECT_EQ(rules->segment_separator(), "");
  for (const LanguageRules* rules : {&mvf, &mn, &zh, &latin}) {
    EXPECT_FALSE(rules->commits_directly("a"));
    // Joining adds nothing between the parts, even in Cyrillic Mongolian, whose segment separator
    // is a space.
    EXPECT_EQ(rules->join("ab", "c"), "abc");
    const MarkAfter after = rules->punctuation_after("base", "，");
    EXPECT_EQ(after.text, "，");
    EXPECT_EQ(after.take_back, 0u);
  }
}

TEST(LanguageRules, CompositionCharactersAreJudgedOnTheFirstCharacter) {
  struct Case {
    const LanguageRules* rules;
    const char* text;
    bool composes;
  };
  // "a," composes because only its first character is looked at. Chinese takes lowercase letters
  // and the apostrophe but no capitals; Latin takes letters and numbers of other scripts too, such
  // as "٣" and "½". Empty text and a broken UTF-8 byte never compose.
  const Case cases[] = {
      {&mvf, "a", true},   {&mvf, "Z", true},    {&mvf, "1", false},   {&mvf, "ᠠ", false},   {&mvf, "\u180B", false},
      {&mvf, "", false},   {&mvf, "a,", true},   {&mn, "-", true},     {&mn, "а", true},     {&mn, "Ӊ", true},
      {&mn, "ѐ", true},    {&mn, "q", true},     {&mn, "é", true},     {&mn, "ɐ", false},    {&mn, "1", false},
      {&mn, "№", false},   {&mn, "ا", false},    {&zh, "a", true},     {&zh, "z", true},     {&zh, "'", true},
      {&zh, "A", false},   {&zh, "1", false},    {&zh, "，", false},   {&latin, "a", true},  {&latin, "7", true},
      {&latin, "ا", true}, {&latin, "٣", true},  {&latin, "½", true},  {&latin, "'", true},  {&latin, "-", true},
      {&latin, ",", false}, {&latin, " ", false}, {&latin, "\xFF", false}, {&latin, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rules->is_composition_char(c.text), c.composes)
        << language_code(c.rules->language()) << " \"" << c.text << "\"";
  }
}

TEST(LanguageRules, SentenceEndsAreWholeMarks) {
  struct Case {
    const LanguageRules* rules;
    const char* ends;
    const char* not_ends;
  };
  const Case cases[] = {
      {&mvf, "?|!|᠃|᠅|。", ".|,|᠂|??"},
      {&mn, "!|.|?|…", "。|;|.."},
      {&zh, ".|?|!|。|！|？|；|…", ";|，|……|、"},
      {&latin, "!|.|?", "…|;|。"},
  };
  const auto split = [](std::string_view list) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
      const std::size_t bar = list.find('|', start);
      // When no bar is left, bar is npos and the oversized length is clamped by substr, so the
      // last piece runs to the end of the list.
      out.emplace_back(list.substr(start, bar - start));
      if (bar == std::string_view::npos) return out;
      start = bar + 1;
    }
  };
  for (const Case& c : cases) {
    for (const std::string& mark : split(c.ends)) EXPECT_TRUE(c.rules->is_sentence_end(mark)) << mark;
    for (const std::string& mark : split(c.not_ends)) EXPECT_FALSE(c.rules->is_sentence_end(mark)) << mark;
  }
}

TEST(LanguageRules, CommitTrimKeepsTheMongolianNoBreakSpacesOnlyInMvf) {
  const std::string padded = "\u202F\u00A0 ᠠᠪ\u2007\u3000\n";
  // Trimming for mvf removes the newline and U+3000 but stops at U+2007, and in front it stops at
  // once at U+202F, which shields the plain space behind it.
  EXPECT_EQ(mvf.commit_trim(padded), "\u202F\u00A0 ᠠᠪ\u2007");
  for (const LanguageRules* rules : {&mn, &zh, &latin}) EXPECT_EQ(rules->commit_trim(padded), "ᠠᠪ");
  EXPECT_EQ(zh.commit_trim("  "), "");
  // A broken byte is not a space: it stops the trimming and is kept.
  EXPECT_EQ(zh.commit_trim(" a\xFF "), "a\xFF");
  EXPECT_TRUE(mvf.starts_with_suffix_joiner("\u202Fᠤᠨ"));
  EXPECT_FALSE(mvf.starts_with_suffix_joiner("ᠤᠨ"));
  EXPECT_FALSE(zh.starts_with_suffix_joiner("\u202Fᠤᠨ"));
}

TEST(LanguageRules, MvfShowsTypedKeysAsMongolianLetters) {
  EXPECT_EQ(mvf.display_keys("abcdefghijklmnopqrstuvwxyz"), "ᠠᠪᠴᠳᠡᠹᠭᠬᠢᠵᠺᠯᠮᠨᠥᠫᠣᠷᠰᠲᠦᠤᠸᠱᠶᠽ");
  EXPECT_EQ(mvf.display_keys("CEHLNQR"), "ᠼᠧᠾᡀᠩᡂᠿ");
  // A, B and D have no letter of their own here and stay, while x becomes ᠱ. The last three bytes
  // are U+202F in UTF-8 and come through whole.
  EXPECT_EQ(mvf.display_keys("ABDx1-'\xE2\x80\xAF"), "ABDᠱ1-'\u202F");  // other characters unchanged
  EXPECT_EQ(mn.display_keys("abc"), "abc");
  EXPECT_EQ(zh.display_keys("nihao"), "nihao");
}

TEST(LanguageRules, ContextWordsComeFromTheLastSentence) {
  struct Case {
    const LanguageRules* rules;
    std::string text;
    Words words;
  };
  // Each U+202F starts a new piece and stays at its front, so this text has six pieces, of which
  // the last four are expected.
  const std::string suffixed = "ᠪᠢ ᠨᠣᠮ\u202Fᠢ ᠤᠩᠰᠢᠨ\u202Fᠠ\u202Fᠪᠠ";
  // A text that ends with a sentence mark gives no words, since its last sentence is empty.
  // Cyrillic Mongolian keeps the last four of six words; Chinese returns its text undivided, and
  // Latin returns nothing.
  const Case cases[] = {
      {&mn, "Би ном уншсан. Чи юу хийв", {"Чи", "юу", "хийв"}},
      {&mn, "Би ном уншсан. Чи юу хийв?", {}},
      {&mn, "нэг, хоёр; гурав:дөрөв «тав» зургаа", {"гурав", "дөрөв", "тав", "зургаа"}},
      {&mn, "a\u00A0b\tc\nd…e\u202Ff", {"e\u202Ff"}},
      {&mn, "  ", {}},
      {&mvf, "ᠮᠣᠷᠢ ᠥᠭᠭᠦ᠃ ᠪᠢ ᠨᠣᠮ ᠤᠩᠰᠢᠨ᠂ ᠲᠡᠷᠡ", {"ᠨᠣᠮ", "ᠤᠩᠰᠢᠨ", "ᠲᠡᠷᠡ"}},
      {&mvf, suffixed, {"\u202Fᠢ", "ᠤᠩᠰᠢᠨ", "\u202Fᠠ", "\u202Fᠪᠠ"}},
      {&mvf, "ᠠ ᠪ ᠴ ᠳ᠄ᠡ", {"ᠴ", "ᠳ", "ᠡ"}},
      {&mvf, "ᠨᠣᠮ\u202F ᠪᠢ", {"ᠨᠣᠮ", "ᠪᠢ"}},  // a lone U+202F is dropped
      {&mvf, "ᠪᠢ᠅", {}},
      {&mvf, "ᠨᠣᠮ\u180Eᠢ", {"ᠨᠣᠮ", "\u202Fᠢ"}},                      // U+180E before a letter is a suffix joint
      {&zh, "我们今天", {"我们今天"}},
      {&zh, "", {}},
      {&latin, "some words", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rules->context_words(c.text), c.words) << language_code(c.rules->language()) << " " << c.text;
  }
}

TEST(LanguageRules, MvfContextWordsReadGlyphCodesAsUnicode) {
  const std::string glyphs = unicode_to_menksoft_text("ᠮᠣᠷᠢ ᠨᠣᠮ\u202Fᠢ");
  // Makes sure the conversion changed the text; otherwise the comparison below would prove nothing
  // about glyph codes.
  ASSERT_NE(glyphs, "ᠮᠣᠷᠢ ᠨᠣᠮ\u202Fᠢ");
  const Words words = mvf.context_words(glyphs);
  EXPECT_EQ(words, mvf.context_words(menksoft_to_unicode_text(glyphs)));
  // Two words and the suffix, which keeps its U+202F. The check must stop the test here, because
  // words[2] is read next.
  ASSERT_EQ(words.size(), 3u);
  EXPECT_TRUE(words[2].starts_with("\u202F"));
}

}  // namespace
}  // namespace tavn
