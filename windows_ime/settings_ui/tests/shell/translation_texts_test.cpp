// SPDX-License-Identifier: Apache-2.0
// The phrase text of a hand-over request, the translation page's languages, the result's display
// lines and where the recents file lies.
#include "shell/translation_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_shell {
namespace {

using Lines = std::vector<std::string>;

// Repeats whole pieces, not bytes, so a character of several bytes is never split; zero times
// gives an empty string.
std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(EditPhraseText, OnlyOneToFortyPrintableBytesWithoutSpaceAfterThePrefixAreTaken) {
  // "!" and "~" are the two ends of the accepted range, with the space just below it and 0x7F just
  // above. The case with a zero byte passes its length, 12 for the prefix and 3 more; without it
  // the string would end at the zero and become the valid "a".
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"edit-phrase:", std::nullopt},
      {"edit-phrase:a", "a"},
      {"edit-phrase:" + std::string(40, 'x'), std::string(40, 'x')},
      {"edit-phrase:" + std::string(41, 'x'), std::nullopt},
      {"edit-phrase:!~", "!~"},
      {"edit-phrase:a b", std::nullopt},
      {"edit-phrase:a\tb", std::nullopt},
      {"edit-phrase:a\x7F", std::nullopt},
      {"edit-phrase:\xE4\xBD\xA0", std::nullopt},
      {"edit-phrase:a\x80", std::nullopt},
      {std::string("edit-phrase:a\0b", 15), std::nullopt},
      {"Edit-phrase:a", std::nullopt},
      {"edit-phrase", std::nullopt},
      {"", std::nullopt},
      {"xedit-phrase:a", std::nullopt},
  };
  for (const auto& [request, expected] : cases) EXPECT_EQ(edit_phrase_text(request), expected) << request;
}

TEST(TranslationLanguageIndex, CodesMapToTheirListPlaceExactly) {
  // The places follow the order of the language list, so reordering it changes what an index
  // means. Codes aren't trimmed or folded: "MVF" and "mvf " are both unknown and give no index,
  // not a default one.
  const std::pair<std::string_view, std::optional<std::size_t>> cases[] = {
      {"zh", 0},  {"mvf", 1},          {"mn_cyrl", 2},     {"en", 3},           {"ru", 4},
      {"MVF", std::nullopt}, {"bo", std::nullopt}, {"", std::nullopt}, {"mvf ", std::nullopt}, {"zh_tw", std::nullopt},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(translation_language_index(code), expected) << code;
}

TEST(SplitTranslationLines, LineFeedsSplitAndCarriageReturnsBeforeThemGo) {
  // A line feed ends a line instead of starting a new one, so "a\r\nb\n" has two lines and "\n"
  // has one empty line. Only the single carriage return right before a line feed is dropped:
  // "a\r\r\nb" keeps one, and so does a return with no line feed after it.
  const std::pair<std::string, Lines> cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"", {}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(split_translation_lines(text), expected) << text;
}

TEST(SplitTranslationLines, LinesWrapAtThirtyFourWideCharacters) {
  const std::string cjk = "\xE4\xB8\xAD";  // 中
  // An ASCII character counts 0.55 of a wide one: 61 of them make 33.55 and fit within 34, while
  // 62 make 34.1, so the last one wraps.
  EXPECT_EQ(split_translation_lines(std::string(62, 'a')), (Lines{std::string(61, 'a'), "a"}));
  EXPECT_EQ(split_translation_lines(std::string(61, 'a')), (Lines{std::string(61, 'a')}));
  EXPECT_EQ(split_translation_lines(repeat(cjk, 35)), (Lines{repeat(cjk, 34), cjk}));
  EXPECT_EQ(split_translation_lines(repeat(cjk, 34)), (Lines{repeat(cjk, 34)}));
  // A four-byte character and a byte that begins no character count as wide, and are kept whole.
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(split_translation_lines(repeat(emoji, 35)), (Lines{repeat(emoji, 34), emoji}));
  EXPECT_EQ(split_translation_lines(std::string(35, '\xFF')), (Lines{std::string(34, '\xFF'), "\xFF"}));
}

// 20 × 0.55 + 23 × 1 is exactly 34: the line is full, not over. Added up in binary floating point
// in this order the sum drifts above 34 and the last character would wrap.
TEST(SplitTranslationLines, TwentyAsciiAndTwentyThreeCjkFillExactlyOneLineInAnyOrder) {
  const std::string cjk = "\xE4\xB8\xAD";
  // Twenty pairs and three more wide characters, the same 20 and 23 as in the other two strings,
  // so only the order of adding differs.
  const std::string interleaved = repeat("a" + cjk, 20) + repeat(cjk, 3);
  const std::string ascii_first = std::string(20, 'a') + repeat(cjk, 23);
  const std::string cjk_first = repeat(cjk, 23) + std::string(20, 'a');
  for (const std::string& text : {interleaved, ascii_first, cjk_first}) {
    EXPECT_EQ(split_translation_lines(text), (Lines{text})) << text;
    // One narrow character more is over the line.
    EXPECT_EQ(split_translation_lines(text + "b"), (Lines{text, "b"})) << text;
  }
}

TEST(SplitTranslationLines, MoreThanFourteenLinesAreCutWithAnEllipsis) {
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "line" + std::to_string(i) + "\n";
  const Lines lines = split_translation_lines(twenty);
  ASSERT_EQ(lines.size(), 14U);
  EXPECT_EQ(lines[0], "line0");
  EXPECT_EQ(lines[12], "line12");
  // The mark is added to the fourteenth line and doesn't take a line of its own; "line14" to
  // "line19" are dropped.
  EXPECT_EQ(lines[13], "line13\xE2\x80\xA6");

  std::string fourteen;
  // The closing line feed must not count as a fifteenth line, or a text that just fits would get
  // the mark.
  for (int i = 0; i < 14; ++i) fourteen += "x\n";
  EXPECT_EQ(split_translation_lines(fourteen), Lines(14, "x")) << "fourteen fit without the mark";

  // Display lines count, not source lines: one long line of fifteen widths.
  const Lines wrapped = split_translation_lines(std::string(61 * 15, 'w'));
  ASSERT_EQ(wrapped.size(), 14U);
  // The fourteenth line is already full at 61 characters, and the mark still goes after them: no
  // character is removed to make room.
  EXPECT_EQ(wrapped[13], std::string(61, 'w') + "\xE2\x80\xA6");
}

TEST(TranslateRecentPath, TheFileIsInTheDataRoot) {
  std::optional<std::string> before;
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  if (const char* old = std::getenv("TAVN_DATA_DIR")) before = old;
  ::setenv("TAVN_DATA_DIR", "/tmp/tavn recent root", 1);
  // Asked for while the variable is set. The old value, or its absence, is restored before the
  // check, so later tests in the process see the environment as it was.
  const std::filesystem::path path = translate_recent_path();
  if (before) {
    ::setenv("TAVN_DATA_DIR", before->c_str(), 1);
  } else {
    ::unsetenv("TAVN_DATA_DIR");
  }
  EXPECT_EQ(path, std::filesystem::path("/tmp/tavn recent root/translate_recent.json"));
}

}  // namespace
}  // namespace tavn::settings_shell
