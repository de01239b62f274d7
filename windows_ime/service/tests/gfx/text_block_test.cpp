// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// The generated faces: Latin letters are half an em, spaces a quarter, Chinese characters an em.
class TextBlockTest : public ::testing::Test {
 protected:
  static FontFolders& filled(FontFolders& folders) {
    testdata::install_every_generated_font(folders);
    return folders;
  }
  FontFolders folders_;
  CapturedLog log_;
  FontStore store_ = filled(folders_).store(log_);

  std::vector<std::string> texts(const TextBlockLayout& block) {
    std::vector<std::string> out;
    for (const TextBlockLine& line : block.lines) out.push_back(line.text);
    return out;
  }
};

TEST_F(TextBlockTest, WrappingJoinsWordsWithOneSpaceAndLetsALongWordStandAlone) {
  struct WrapCase {
    std::string_view text;
    float limit;
    std::vector<std::string> lines;
  };
  // At size 10 a letter is 5 px and a space 2.5; the usable length is the limit less 2 × 1.
  const WrapCase cases[] = {
      {"ab  \t cd\r\ref", 100.0F, {"ab cd ef"}},
      {"ab cd ef", 2.0F + 27.5F, {"ab cd", "ef"}},     // "ab cd" is 22.5, "ab cd ef" 35
      {"ab cd ef", 2.0F + 35.0F, {"ab cd ef"}},        // exactly the usable length still fits
      {"abcdefghijkl xy", 2.0F + 20.0F, {"abcdefghijkl", "xy"}},
      {"ab\n\ncd", 100.0F, {"ab", "cd"}},              // a line without words emits nothing
      {"", 100.0F, {""}},
      {" \t\r\n  \n", 100.0F, {""}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(wrap_text_lines(c.text, c.limit, 1.0F, 10.0F, store_), c.lines) << c.text;
  }
}

TEST_F(TextBlockTest, HorizontalLinesAtEachScale) {
  for (const float s : {1.0F, 1.5F}) {
    SCOPED_TRACE(s);
    const float p = std::round(12 * s);
    const float size = std::round(15 * s);
    const float h = std::round(20 * s);
    const float min_height = std::round(84 * s);

    const TextBlockLayout empty = layout_text_block("", false, 300, 200, s, store_);
    ASSERT_EQ(empty.lines.size(), 1U);
    EXPECT_EQ(empty.lines[0].text, "");
    EXPECT_EQ(empty.lines[0].y, p);
    EXPECT_EQ(empty.lines[0].height, h);
    EXPECT_EQ(empty.height, min_height);
    EXPECT_EQ(empty.width, 300);
    EXPECT_EQ(empty.font_size, size);
    EXPECT_EQ(empty.scale, s);
    EXPECT_FALSE(empty.vertical);

    // Room for three Chinese characters and a little: no spaces needed to wrap.
    const float vw = 2 * p + 3 * size + 2;
    const TextBlockLayout chinese = layout_text_block("\u4F60\u597D\u4E16\u754C\u4E2D\u56FD\u5B57", false, vw, 50, s, store_);
    EXPECT_EQ(texts(chinese), (std::vector<std::string>{"\u4F60\u597D\u4E16", "\u754C\u4E2D\u56FD", "\u5B57"}));
    for (std::size_t i = 0; i < chinese.lines.size(); ++i) {
      EXPECT_EQ(chinese.lines[i].x, p);
      EXPECT_EQ(chinese.lines[i].y, p + static_cast<float>(i) * h);
      EXPECT_FALSE(chinese.lines[i].rtl);
    }
    EXPECT_FLOAT_EQ(chinese.lines[0].width, 3 * size);
    EXPECT_EQ(chinese.height, std::max(p + 3 * h + p, min_height));
    // A full stop never starts a line: the character before it goes down with it.
    EXPECT_EQ(texts(layout_text_block("\u4F60\u597D\u4E16\u3002\u4E2D", false, vw, 50, s, store_)),
              (std::vector<std::string>{"\u4F60\u597D", "\u4E16\u3002\u4E2D"}));

    // A word wider than the line is never split, and the block grows to hold it.
    const TextBlockLayout latin = layout_text_block("ab abcdefghijklmnop", false, 2 * p + 40, 50, s, store_);
    EXPECT_EQ(texts(latin), (std::vector<std::string>{"ab ", "abcdefghijklmnop"}));
    EXPECT_FLOAT_EQ(latin.width, p + 16 * size / 2 + p);

    // Blank lines stay; a final line feed ends with an empty line.
    EXPECT_EQ(texts(layout_text_block("ab\n\ncd\n", false, 300, 50, s, store_)),
              (std::vector<std::string>{"ab", "", "cd", ""}));
  }
}

TEST_F(TextBlockTest, RightToLeftLinesAreRightAligned) {
  const std::string_view uyghur = "\u0626\u06C7\u064A\u063A\u06C7\u0631";
  const TextBlockLayout block = layout_text_block(uyghur, false, 200, 50, 1.0F, store_);
  ASSERT_EQ(block.lines.size(), 1U);
  EXPECT_TRUE(block.lines[0].rtl);
  EXPECT_FLOAT_EQ(block.lines[0].width, 6 * 7.5F);
  EXPECT_FLOAT_EQ(block.lines[0].x, 12 + (200 - 24 - 6 * 7.5F));
  // Wider than the line, it starts at the margin.
  const TextBlockLayout narrow = layout_text_block(uyghur, false, 40, 50, 1.0F, store_);
  EXPECT_FLOAT_EQ(narrow.lines[0].x, 12);
  // A short line under one that overflows ends where the long one ends, so scrolling to the right
  // end shows both lines' ends.
  const std::string two_lines = std::string(uyghur) + "\n" + "\u0626\u06C7";
  const TextBlockLayout overflowing = layout_text_block(two_lines, false, 40, 50, 1.0F, store_);
  ASSERT_EQ(overflowing.lines.size(), 2U);
  EXPECT_FLOAT_EQ(overflowing.lines[0].x, 12);
  EXPECT_FLOAT_EQ(overflowing.lines[1].x + overflowing.lines[1].width, 12 + 6 * 7.5F);
}

TEST_F(TextBlockTest, VerticalColumnsAtEachScale) {
  for (const float s : {1.0F, 1.5F}) {
    SCOPED_TRACE(s);
    const float p = std::round(12 * s);
    const float l = std::round(2 * s);
    const float size = std::round(17 * s);

    const TextBlockLayout blank = layout_text_block("\n\n\n", true, 100, 300, s, store_);
    ASSERT_EQ(blank.lines.size(), 1U);
    EXPECT_EQ(blank.lines[0].text, "");
    EXPECT_EQ(blank.lines[0].height, std::max(2 * l, 1.0F));
    EXPECT_TRUE(blank.vertical);

    // Each Mongolian word is its own column when two do not fit the column's length.
    const std::string word = "\u182E\u1823\u1829\u182D\u1823\u182F";  // 6 × 0.6 em
    const float word_length = std::ceil(6 * 0.6F * size);
    const float vh = 2 * p + word_length + 2 * l + 1;
    const TextBlockLayout columns = layout_text_block(word + " " + word + " " + word, true, 10, vh, s, store_);
    ASSERT_EQ(columns.lines.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(columns.lines[i].x, p + static_cast<float>(i) * (size + p));
      EXPECT_EQ(columns.lines[i].y, p);
      EXPECT_EQ(columns.lines[i].width, size + p);
      EXPECT_EQ(columns.lines[i].height, word_length + 2 * l);
    }
    EXPECT_EQ(columns.width, p + 2 * (size + p) + size + p + p);
    EXPECT_EQ(columns.height, std::max(p + std::max(vh - 2 * p, word_length + 2 * l) + p, std::round(84 * s)));
    EXPECT_EQ(columns.font_size, size);
  }
}

}  // namespace
}  // namespace tavn
