// SPDX-License-Identifier: Apache-2.0
// Text blocks on a store without fonts, where every line measures 0 (a block shapes with its
// script's fonts and never estimates) so that the figures are exact, and on Debian's fonts.
#include "layout/text_block_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "text_test_fonts.h"

namespace tavn::settings_layout {
namespace {

using Texts = std::vector<std::string>;

// Takes the fields in the order text, x, y, width, height, rtl, so the tables can state a whole
// line in one call. The whole numbers passed for them convert to float exactly.
TextBlockLine line(std::string text, float x, float y, float width, float height, bool rtl = false) {
  return {std::move(text), x, y, width, height, rtl};
}

// The expected figures follow from the sizes listed above the table. Five horizontal lines give 12
// + 5 × 20 + 12 = 124, while three or fewer stay at the minimum of 84. An unshaped column is only
// its two insets, 2 + 2 = 4 high, yet its band still takes the full 196: the second band starts at
// 12 + 196 + 12 = 220 and a block of two bands ends at 428. An empty list has no band, so it keeps
// the minimum height in both modes.
TEST(TextBlockWithoutFonts, ModesAndEdges) {
  testing_fonts::EmptyFontStore store;
  struct Case {
    const char* name;
    Texts texts;
    bool vertical;
    float width;
    float scale;
    std::vector<TextBlockLine> lines;
    float height;
    float block_width;
  };
  // Scale 1: margin 12, line 20, column 26, column limit 220 − 24 = 196, minimum height 84.
  // Scale 1.5: margin 18, font 21, line 30, column 39, inset 3, limit 330 − 36 = 294, minimum 126.
  const Case cases[] = {
      {"empty list, horizontal", {}, false, 300.0F, 1.0F, {}, 84.0F, 300.0F},
      {"empty list, vertical", {}, true, 300.0F, 1.0F, {}, 84.0F, 300.0F},
      {"empty list at 1.5", {}, false, 300.0F, 1.5F, {}, 126.0F, 300.0F},
      {"empty list at 1.5, vertical", {}, true, 300.0F, 1.5F, {}, 126.0F, 300.0F},
      {"empty text: one empty line", {""}, false, 300.0F, 1.0F, {line("", 12, 12, 0, 20)}, 84.0F, 300.0F},
      {"a letter and a line feed", {"a\n"}, false, 300.0F, 1.0F, {line("a", 12, 12, 0, 20), line("", 12, 32, 0, 20)}, 84.0F,
       300.0F},
      {"only a line feed", {"\n"}, false, 300.0F, 1.0F, {line("", 12, 12, 0, 20), line("", 12, 32, 0, 20)}, 84.0F, 300.0F},
      {"y carries on from text to text",
       {"a", "b", "c", "d", "e"},
       false,
       300.0F,
       1.0F,
       {line("a", 12, 12, 0, 20), line("b", 12, 32, 0, 20), line("c", 12, 52, 0, 20), line("d", 12, 72, 0, 20),
        line("e", 12, 92, 0, 20)},
       124.0F,
       300.0F},
      {"lines at 1.5",
       {"a", "b", "c", "d", "e"},
       false,
       300.0F,
       1.5F,
       {line("a", 18, 18, 0, 30), line("b", 18, 48, 0, 30), line("c", 18, 78, 0, 30), line("d", 18, 108, 0, 30),
        line("e", 18, 138, 0, 30)},
       186.0F,
       300.0F},
      {"no font: words measure 0 and share a line", {"ab cd ef"}, false, 30.0F, 1.0F, {line("ab cd ef", 12, 12, 0, 20)},
       84.0F, 30.0F},
      {"right to left at the right end", {"سلام"}, false, 300.0F, 1.0F, {line("سلام", 288, 12, 0, 20, true)}, 84.0F,
       300.0F},
      {"narrower than the margins", {"a"}, false, 20.0F, 1.0F, {line("a", 12, 12, 0, 20)}, 84.0F, 24.0F},
      {"vertical empty text: a column of two insets", {""}, true, 300.0F, 1.0F, {line("", 12, 12, 26, 4)}, 220.0F,
       300.0F},
      {"vertical at 1.5", {""}, true, 300.0F, 1.5F, {line("", 18, 18, 39, 6)}, 330.0F, 300.0F},
      {"vertical lines of one text", {"a\nb"}, true, 300.0F, 1.0F, {line("a", 12, 12, 26, 4), line("b", 38, 12, 26, 4)},
       220.0F, 300.0F},
      {"vertical bands of two columns",
       {"a", "b", "c"},
       true,
       100.0F,
       1.0F,
       {line("a", 12, 12, 26, 4), line("b", 38, 12, 26, 4), line("c", 12, 220, 26, 4)},
       428.0F,
       100.0F},
      {"vertical narrower than the margins: one column a band",
       {"a", "b"},
       true,
       20.0F,
       1.0F,
       {line("a", 12, 12, 26, 4), line("b", 12, 220, 26, 4)},
       428.0F,
       50.0F},
  };
  for (const Case& c : cases) {
    const TextBlockLayout block = layout_text_block(c.texts, c.vertical, c.width, c.scale, store.fonts);
    // Compares whole lines, so a wrong position, size or direction fails here as well as a wrong
    // break.
    EXPECT_EQ(block.lines, c.lines) << c.name;
    EXPECT_EQ(block.height, c.height) << c.name;
    // The block keeps the width it was given unless the margins do not fit: at 20 it becomes 12 +
    // 12 = 24, or 12 + 26 + 12 = 50 when vertical, where one column has to stand.
    EXPECT_EQ(block.width, c.block_width) << c.name;
    // Every scale other than 1 is taken as 1.5 here, 14 × 1.5 = 21; a case at a third scale needs
    // its own figure.
    EXPECT_EQ(block.font_size, c.scale == 1.0F ? 14.0F : 21.0F) << c.name;
    EXPECT_EQ(block.scale, c.scale) << c.name;
    EXPECT_EQ(block.vertical, c.vertical) << c.name;
  }
}

// The first strong character decides, and only the text's first paragraph counts.
TEST(TextBlockWithoutFonts, DirectionOfEachText) {
  testing_fonts::EmptyFontStore store;
  struct Case {
    std::string text;
    bool rtl;
  };
  // Digits are not strong, so "123" before Uyghur still gives right to left, and "123" alone or an
  // empty text falls back to left to right. In the text with a line feed the Arabic second line
  // keeps the direction of the first.
  const Case cases[] = {{"abc سلام", false},       {"سلام abc", true}, {"123 ئۇيغۇرچە", true}, {"123", false},
                        {"", false},               {"abc\nسلام", false}, {"قازاق tili", true}};
  for (const Case& c : cases) {
    const TextBlockLayout block = layout_text_block({c.text}, false, 300.0F, 1.0F, store.fonts);
    // Without a line the loop below would check nothing and pass; even the empty text has to give
    // one.
    ASSERT_FALSE(block.lines.empty()) << c.text;
    for (const TextBlockLine& l : block.lines) {
      EXPECT_EQ(l.rtl, c.rtl) << c.text;
      // Lines measure 0 here, so a right-aligned one starts at its own right end, 300 − 12 = 288.
      EXPECT_EQ(l.x, c.rtl ? 288.0F : 12.0F) << c.text;
    }
  }
  // Columns ignore the direction: the same Arabic word that is right to left in a horizontal block
  // is not marked so here.
  const TextBlockLayout vertical = layout_text_block({"سلام"}, true, 300.0F, 1.0F, store.fonts);
  ASSERT_EQ(vertical.lines.size(), 1U);
  EXPECT_FALSE(vertical.lines[0].rtl);
}

// Keeps only the texts, in layout order, for tests that care where lines break and not where they
// stand.
std::vector<std::string> texts_of(const TextBlockLayout& block) {
  std::vector<std::string> out;
  for (const TextBlockLine& l : block.lines) out.push_back(l.text);
  return out;
}

// The store is a static built on first use, so the tests share one set of installed fonts although
// each test gets a new fixture object.
class TextBlockWithDebianFonts : public ::testing::Test {
 protected:
  // Measures at 14 pixels and weight 0, the font size of a block at scale 1; a block at another
  // scale cannot be compared with it.
  float width_of(const std::string& text) { return text_advance(fonts_, text, 14.0F, 0); }
  FontStore& fonts_ = testing_fonts::debian_font_store();
};

TEST_F(TextBlockWithDebianFonts, LinesAreMeasuredWithTheirFonts) {
  const TextBlockLayout block = layout_text_block({"Tavn Type 中文 ᠮᠣᠩᠭᠣᠯ"}, false, 2000.0F, 1.0F, fonts_);
  ASSERT_EQ(block.lines.size(), 1U);
  // If no font shaped the text, both sides of the next check would be 0 and agree, so a real width
  // is required first.
  EXPECT_GT(block.lines[0].width, 0.0F);
  EXPECT_FLOAT_EQ(block.lines[0].width, width_of("Tavn Type 中文 ᠮᠣᠩᠭᠣᠯ"));
}

TEST_F(TextBlockWithDebianFonts, LongWordWidensTheBlock) {
  const std::string word = "Supercalifragilisticexpialidocious";
  const TextBlockLayout block = layout_text_block({word}, false, 100.0F, 1.0F, fonts_);
  ASSERT_EQ(texts_of(block), Texts{word});
  // A width of 100 leaves 100 − 24 = 76 between the margins; the word has to pass that for the
  // widening below to be tested.
  EXPECT_GT(block.lines[0].width, 76.0F);
  EXPECT_FLOAT_EQ(block.width, 12.0F + block.lines[0].width + 12.0F);
}

// A width under twice the margin leaves one pixel: every word stands on its own line, which keeps
// its break character at its end.
TEST_F(TextBlockWithDebianFonts, WrapsAfterBreakCharactersOnly) {
  struct Case {
    const char* name;
    std::string text;
    Texts lines;
  };
  // A space, tsheg or tab stays at the end of the word before it, while a line feed belongs to
  // neither line.
  const Case cases[] = {
      {"Latin after spaces", "one two three", {"one ", "two ", "three"}},
      {"Tibetan after a tsheg", "བཀྲ་ཤིས་བདེ་ལེགས།", {"བཀྲ་", "ཤིས་", "བདེ་", "ལེགས།"}},
      {"Chinese after every ideograph", "中文字", {"中", "文", "字"}},
      {"a tab ends a word", "ab\tcd", {"ab\t", "cd"}},
      // An over-long line whose word was flushed at its space leaves no blank line behind it.
      {"line feed after an over-long word", "one \ntwo ", {"one ", "two "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts_of(layout_text_block({c.text}, false, 20.0F, 1.0F, fonts_)), c.lines) << c.name;
  }
}

TEST_F(TextBlockWithDebianFonts, ChineseWrapsBetweenAnyTwoIdeographs) {
  const std::string text = "一二三四五六七八九十";
  // Half an ideograph of slack lets three fit and a fourth not, without depending on rounding at
  // an exact limit; ten ideographs then fall into 3, 3, 3 and 1.
  const float available = 3.5F * width_of("一");
  const TextBlockLayout block = layout_text_block({text}, false, available + 24.0F, 1.0F, fonts_);
  EXPECT_EQ(texts_of(block), (Texts{"一二三", "四五六", "七八九", "十"}));
  for (const TextBlockLine& l : block.lines) {
    EXPECT_LE(l.width, available) << l.text;
    EXPECT_FLOAT_EQ(l.width, width_of(l.text)) << l.text;
  }
}

TEST_F(TextBlockWithDebianFonts, ArabicScriptIsRightAlignedOnEveryLine) {
  for (const std::string text : {"ئۇيغۇر تىلى ناھايىتى گۈزەل ۋە باي بىر تىل", "قازاق ٴتىلى ٴبىزدىڭ انا ٴتىلىمىز"}) {
    const TextBlockLayout block = layout_text_block({text}, false, 150.0F, 1.0F, fonts_);
    // At least one wrapped line is needed, or the alignment would be tested on a first line only.
    ASSERT_GE(block.lines.size(), 2U) << text;
    for (const TextBlockLine& l : block.lines) {
      EXPECT_TRUE(l.rtl) << l.text;
      EXPECT_GT(l.width, 0.0F) << l.text;
      // The margins leave 150 − 24 = 126.
      EXPECT_LE(l.width, 126.0F) << l.text;
      EXPECT_FLOAT_EQ(l.x + l.width, 138.0F) << l.text;  // the right end at width − margin
    }
  }
}

TEST_F(TextBlockWithDebianFonts, VerticalMongolianStandsInColumnsAndBands) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ";
  std::string long_word;  // longer than a column: its band grows with it
  for (int i = 0; i < 8; ++i) long_word += "ᠮᠣᠩᠭᠣᠯ";
  const TextBlockLayout block = layout_text_block({text, long_word, "ᠰᠠᠶᠢᠨ"}, true, 100.0F, 1.0F, fonts_);
  ASSERT_GE(block.lines.size(), 4U);
  // Makes sure some column really passes the limit; otherwise every band would be 196 high and its
  // growth would go untested.
  EXPECT_TRUE(std::ranges::any_of(block.lines, [](const TextBlockLine& l) { return l.height > 196.0F; }));
  EXPECT_EQ(block.lines.back().text, "ᠰᠠᠶᠢᠨ");  // each text starts a column of its own
  float band_top = 12.0F;
  float longest = 0.0F;
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    const TextBlockLine& column = block.lines[i];
    if (i % 2 == 0 && i > 0) {  // 76 pixels hold two 26-pixel columns
      // A band is as high as its longest column but at least 196, and 12 separates it from the
      // next. After the first band the next starts at 220, or at 324 if a column was 300 high.
      band_top += std::max(196.0F, longest) + 12.0F;
      longest = 0.0F;
    }
    // Has to follow the band change above, or a band's first column would count towards the band
    // before it.
    longest = std::max(longest, column.height);
    EXPECT_EQ(column.x, 12.0F + static_cast<float>(i % 2) * 26.0F) << i;
    EXPECT_EQ(column.y, band_top) << i;
    EXPECT_EQ(column.width, 26.0F) << i;
    EXPECT_FALSE(column.rtl) << i;
    const float shaped = width_of(column.text);
    EXPECT_GT(shaped, 0.0F) << i;
    // The shaped length is rounded up to a whole pixel between two insets of 2: 100.2 gives 105.
    EXPECT_EQ(column.height, 4.0F + std::ceil(shaped)) << i;
    // Wrapped columns keep the space after their words, so a column without one is a single word,
    // which may pass 196 − 4 = 192.
    if (column.text.find(' ') != std::string::npos) {
      EXPECT_LE(shaped, 192.0F) << i;  // wrapped to the limit
    }
  }
  // The loop closes a band only when the next one begins, so the last band is added here. Overflow
  // makes the block higher, never wider.
  EXPECT_EQ(block.height, band_top + std::max(196.0F, longest) + 12.0F);
  EXPECT_EQ(block.width, 100.0F);
}

}  // namespace
}  // namespace tavn::settings_layout
