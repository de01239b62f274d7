// SPDX-License-Identifier: Apache-2.0
#include "gfx/bidi_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {
namespace {

// Whether the run texts, taken in some order, spell text exactly: no byte lost, doubled or changed.
bool spells(const BidiLine& runs, std::string_view text, std::vector<bool>& used) {
  if (text.empty()) {
    for (bool u : used) {
      if (!u) return false;
    }
    return true;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (used[i] || runs[i].text.empty() || !text.starts_with(runs[i].text)) continue;
    used[i] = true;
    if (spells(runs, text.substr(runs[i].text.size()), used)) return true;
    used[i] = false;
  }
  return false;
}

bool spells(const BidiLine& runs, std::string_view text) {
  std::vector<bool> used(runs.size(), false);
  return spells(runs, text, used);
}

TEST(LayoutBidiLines, PutsRunsInVisualOrder) {
  struct Case {
    std::string_view text;
    BaseDirection base;
    BidiLine runs;
  };
  const Case cases[] = {
      {"Hello ئۇيغۇر world",
       BaseDirection::Automatic,
       {{"Hello ", false, Language::Zh}, {"ئۇيغۇر", true, Language::Ug}, {" world", false, Language::Zh}}},
      // Digits after an Arabic letter stand to its left.
      {"ئۇيغۇر 123", BaseDirection::Automatic, {{"123", false, Language::Zh}, {"ئۇيغۇر ", true, Language::Ug}}},
      {"ئۇيغۇر 123", BaseDirection::RightToLeft, {{"123", false, Language::Zh}, {"ئۇيغۇر ", true, Language::Ug}}},
      {"abc ئۇيغۇر 123 def",
       BaseDirection::LeftToRight,
       {{"abc ", false, Language::Zh},
        {"123", false, Language::Zh},
        {"ئۇيغۇر ", true, Language::Ug},
        {" def", false, Language::Zh}}},
      // The pieces of a right-to-left run are reversed: the final mark ends up on the left.
      {"ئۇ!", BaseDirection::RightToLeft, {{"!", true, Language::Zh}, {"ئۇ", true, Language::Ug}}},
      {"abc!", BaseDirection::RightToLeft, {{"!", true, Language::Zh}, {"abc", false, Language::Zh}}},
      {"abc!", BaseDirection::Automatic, {{"abc!", false, Language::Zh}}},
      // A character of two UTF-16 units before the cut: the cuts still fall on the right bytes.
      {"ئۇ\U0001F600 abc",
       BaseDirection::Automatic,
       {{"abc", false, Language::Zh}, {"\U0001F600 ", true, Language::Zh}, {"ئۇ", true, Language::Ug}}},
      // Each paragraph takes its own direction; its separator takes the paragraph's.
      {"abc\nئۇ", BaseDirection::Automatic, {{"abc\n", false, Language::Zh}, {"ئۇ", true, Language::Ug}}},
      {"ئۇ\nabc",
       BaseDirection::Automatic,
       {{"\n", true, Language::Zh}, {"ئۇ", true, Language::Ug}, {"abc", false, Language::Zh}}},
      // Left-to-right text of several scripts: one run, cut by script only.
      {"ab 中文 ᠮᠣᠩ ཀ་ 12 \U0001F600",
       BaseDirection::Automatic,
       {{"ab 中文 ", false, Language::Zh},
        {"ᠮᠣᠩ ", false, Language::Mvf},
        {"ཀ་ ", false, Language::Bo},
        {"12 \U0001F600", false, Language::Zh}}},
      {"中文", BaseDirection::RightToLeft, {{"中文", false, Language::Zh}}},
      // A right-to-left mark, an embedding and a paragraph break in otherwise left-to-right text.
      {"ab\u200Fcd",
       BaseDirection::Automatic,
       {{"ab", false, Language::Zh}, {"\u200F", true, Language::Zh}, {"cd", false, Language::Zh}}},
      {"a\u202Eb\u202Cc",
       BaseDirection::LeftToRight,
       {{"a", false, Language::Zh}, {"\u202Eb", true, Language::Zh}, {"\u202Cc", false, Language::Zh}}},
      {"ab\ncd", BaseDirection::Automatic, {{"ab\n", false, Language::Zh}, {"cd", false, Language::Zh}}},
      {"", BaseDirection::Automatic, {}},
      {"", BaseDirection::RightToLeft, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_bidi_lines(c.text, c.base), c.runs) << c.text << " base " << static_cast<int>(c.base);
  }
}

TEST(LayoutBidiLines, RunTextsGiveBackTheInput) {
  const std::string_view texts[] = {
      "Hello ئۇيغۇر world",
      "abc\nئۇ",
      "ئۇ\r\nabc\n\nཀ་ 12",
      "ᠮᠣᠩᠭᠣᠯ\u202Fᠤᠨ ئۇيغۇر (中文) 3.5",
      "\U0001F600ئۇ\U00011660x",      // characters of two UTF-16 units on both sides of a run edge
      "ab\xFF" "cd",                  // a byte that begins no sequence
      "ئۇ\xC3ئۇ\xE2\x82",             // a sequence cut short, inside and at the end of Arabic text
      "\x80\xBF\xF5 ئ",
  };
  for (const std::string_view text : texts) {
    for (const BaseDirection base : {BaseDirection::Automatic, BaseDirection::LeftToRight, BaseDirection::RightToLeft}) {
      const BidiLine runs = layout_bidi_lines(text, base);
      EXPECT_TRUE(spells(runs, text)) << text << " base " << static_cast<int>(base);
    }
  }
}

TEST(SplitByScript, CutsConsecutiveCharactersOfOneClass) {
  struct Case {
    std::string_view text;
    std::vector<ScriptPiece> pieces;
  };
  const Case cases[] = {
      {"ᠮᠣᠩᠭᠣᠯ\u202Fᠤᠨ", {{Language::Mvf, "ᠮᠣᠩᠭᠣᠯ\u202Fᠤᠨ"}}},
      {"中\u202Fᠤᠨ", {{Language::Zh, "中"}, {Language::Mvf, "\u202Fᠤᠨ"}}},
      {"ئۇ\u202F", {{Language::Ug, "ئۇ"}, {Language::Mvf, "\u202F"}}},
      {" ཀ", {{Language::Zh, " "}, {Language::Bo, "ཀ"}}},
      {"ཀ་ (ཁ)-/\u00B7 ab", {{Language::Bo, "ཀ་ (ཁ)-/\u00B7 "}, {Language::Zh, "ab"}}},
      {"ی\u200Cی\u200D", {{Language::Ug, "ی\u200Cی\u200D"}}},
      {"abཀ中ཁ", {{Language::Zh, "ab"}, {Language::Bo, "ཀ"}, {Language::Zh, "中"}, {Language::Bo, "ཁ"}}},
      {"\u0750\u08A0\uFB50\uFE70\u0600", {{Language::Ug, "\u0750\u08A0\uFB50\uFE70\u0600"}}},
      {"\u1800\U00011660\u18AF\u18B0", {{Language::Mvf, "\u1800\U00011660\u18AF"}, {Language::Zh, "\u18B0"}}},
      {"ཀ\xFFཁ\xE2\x82", {{Language::Bo, "ཀ"}, {Language::Zh, "\xFF"}, {Language::Bo, "ཁ"}, {Language::Zh, "\xE2\x82"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_by_script(c.text), c.pieces) << c.text;
}

TEST(FirstParagraphRtl, FollowsTheFirstStrongCharacterOfTheFirstParagraph) {
  struct Case {
    std::string_view text;
    bool rtl;
  };
  const Case cases[] = {
      {"", false},
      {"abc ئۇ", false},
      {"ئۇ abc", true},
      {"123 ئۇ", true},
      {"ئۇ\nabc", true},
      {"123\nئۇ", false},  // the first paragraph has no strong character
      {"\xFF ئۇ", true},
  };
  for (const Case& c : cases) EXPECT_EQ(first_paragraph_rtl(c.text), c.rtl) << c.text;
}

TEST(NormalizeLineBreaks, TurnsCrLfIntoLf) {
  struct Case {
    std::string_view text;
    std::string_view normalized;
  };
  const Case cases[] = {
      {"a\r\nb\rc\n", "a\nb\rc\n"},
      {"\r\r\n\r\n", "\r\n\n"},
      {"\xFF\r", "\xFF\r"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_line_breaks(c.text), c.normalized) << c.text;
}

}  // namespace
}  // namespace tavn
