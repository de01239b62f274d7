// SPDX-License-Identifier: Apache-2.0
// The translation window's status text broken into lines at the content width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/translation_shell/translation_status_lines.h"
#include "translation_layout_fixture.h"

namespace tavn {
namespace {

using Lines = std::vector<std::string>;

class StatusLines : public testdata::GeneratedFontStore {
 protected:
  Lines wrap(std::string_view text, float width = 447.0F) {
    return translation_status_lines(store_, text, 11.0F, width);
  }
  float width(std::string_view text) { return status_line_width(store_, text, 11.0F); }
};

TEST_F(StatusLines, LineFeedsEndLinesAndBlankLinesGo) {
  struct Case {
    std::string_view name, text;
    Lines lines;
  };
  const Case cases[] = {
      {"one line", "Network error", {"Network error"}},
      {"a line feed ends a line that would fit", "a\nb", {"a", "b"}},
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"blank lines dropped", "a\n \n\n\t\nb\n", {"a", "b"}},
      {"lines trimmed", "  a  \n   b ", {"a", "b"}},
      {"empty", "", {}},
      {"blank", " \t\r\n \n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap(c.text), c.lines);
  }
}

// Greedy: each line is as full as the width allows, the next word would not have fitted.
TEST_F(StatusLines, WordsFillEachLineUpToTheWidth) {
  const std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away";
  const float limit = 120.0F;
  const Lines lines = wrap(text, limit);
  ASSERT_GT(lines.size(), 2U);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_LE(width(lines[i]), limit);
    if (i + 1 < lines.size()) {
      const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(width(lines[i] + " " + next_word), limit);
    }
    joined += (i == 0 ? "" : " ") + lines[i];
  }
  EXPECT_EQ(joined, text);
}

TEST_F(StatusLines, AWordWiderThanTheWidthStandsAlone) {
  const std::string long_word(120, 'w');
  const Lines lines = wrap("short " + long_word + " tail");
  EXPECT_EQ(lines, (Lines{"short", long_word, "tail"}));
  EXPECT_GT(width(long_word), 447.0F);
}

// Chinese characters and full-width forms each end a word, so a line breaks between any two.
TEST_F(StatusLines, ChineseBreaksBetweenAnyTwoCharacters) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "中";
  const float one = width("中");
  const auto per_line = static_cast<std::size_t>(447.0F / one);
  ASSERT_LT(per_line, 60U);
  const Lines lines = wrap(text);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].size(), per_line * 3);  // three bytes a character
  EXPECT_EQ(lines[0] + lines[1], text);
}

// Tibetan words end at the tsheg: without it the same letters are one word on one line.
TEST_F(StatusLines, TibetanBreaksAfterTheTsheg) {
  std::string syllables;
  std::string letters;
  for (int i = 0; i < 60; ++i) {
    syllables += "\u0F40\u0F41\u0F0B";
    letters += "\u0F40\u0F41\u0F42";
  }
  ASSERT_GT(width(syllables), 447.0F);
  const Lines lines = wrap(syllables);
  ASSERT_GT(lines.size(), 1U);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(width(line), 447.0F);
    EXPECT_TRUE(line.ends_with("\u0F0B")) << line;
    joined += line;
  }
  EXPECT_EQ(joined, syllables);
  EXPECT_EQ(wrap(letters), (Lines{letters}));
}

// A right-to-left run is measured with its own chain and direction: the sum of the runs.
TEST_F(StatusLines, MixedScriptsAreMeasuredRunByRun) {
  const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  EXPECT_FLOAT_EQ(width("abc " + arabic), width("abc ") + width(arabic));
  EXPECT_GT(width(arabic), 0.0F);
}

}  // namespace
}  // namespace tavn
