// SPDX-License-Identifier: Apache-2.0
#include "gfx/tooltip_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "gfx/text_shaping.h"
#include "gfx/tooltip_lines.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;
using Lines = std::vector<std::string>;

// At 96 dpi, 12.5 px: generated Latin letters 6.25 px, the space 3.125 px, Chinese characters
// and Tibetan letters 12.5 and 8.75 px, Uyghur letters 6.25 px; ink 0.625 px in from each side.
constexpr float kSize = 12.5F;
constexpr float kLimit = 260.0F;
constexpr std::string_view kUyghur = "\u0626\u06C7\u064A";  // ئۇي
constexpr std::string_view kChinese = "\u4F60\u597D\u4E16\u754C\u4E2D\u56FD\u5B57\u3002";  // 你好世界中国字。

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Text pixels inside the card, which is white: any darkened by the black text. The green border
// keeps its green channel over white, and the shadow outside the border is not opaque.
bool text_ink(Rgba8 p) { return p.a == 255 && p.g < 250; }

// Rows [top, bottom) inside the card's border, which lies 5 px in from the picture's sides.
PixelRegion rows_in_card(const Pixmap& picture, std::uint32_t top, std::uint32_t bottom) {
  return PixelRegion{6, top, picture.width() - 6, bottom};
}

class Tooltip : public testdata::GeneratedFontStore {
 protected:
  // The texts of the lines; each width given with them must be the text's own.
  Lines lines(std::string_view text) {
    Lines texts;
    for (const TooltipLine& line : tooltip_lines(text, kLimit, kSize, store_)) {
      EXPECT_EQ(line.width, text_advance(store_, line.text, kSize, 0)) << line.text;
      texts.push_back(line.text);
    }
    return texts;
  }
  std::optional<TooltipPaint> paint(std::string_view text, bool dark = false) {
    ToolWindowColors colors = testdata::pane_colors();
    colors.theme.dark = dark;
    return paint_tooltip(text, colors, 96, store_);
  }
};

TEST(TooltipMetrics, SizesFollowTheDpiWithADpiBelow49CountedAs48) {
  struct Case {
    std::uint32_t dpi;
    TooltipMetrics metrics;
  };
  // 120 dpi: 10 × 1.25 = 12.5 rounds away from zero to 13.
  const Case cases[] = {
      {96, {1.0F, 12.5F, 10.0F, 6.0F, 260.0F, 5.0F, 8.0F}},
      {144, {1.5F, 18.75F, 15.0F, 9.0F, 390.0F, 7.0F, 12.0F}},
      {120, {1.25F, 15.625F, 13.0F, 8.0F, 324.0F, 6.0F, 10.0F}},
      {48, {0.5F, 6.25F, 5.0F, 3.0F, 130.0F, 3.0F, 4.0F}},
      {0, {0.5F, 6.25F, 5.0F, 3.0F, 130.0F, 3.0F, 4.0F}},
  };
  for (const Case& c : cases) EXPECT_EQ(tooltip_metrics(c.dpi), c.metrics) << c.dpi;
}

TEST_F(Tooltip, LinesEndAtLineFeedsAndKeepBlankLines) {
  struct Case {
    const char* text;
    Lines lines;
  };
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {" \t\r\na \n\u3000b\u3000\n", {"a", "\u3000b"}},
      {"a\n   \nb", {"a", "", "b"}},
      {"   ", {}},
      {"\r\n\n\t\u00A0", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text), c.lines) << c.text;
}

TEST_F(Tooltip, ChineseBreaksBetweenAnyCharactersTibetanAfterTshegsLatinAfterSpaces) {
  // 25 Chinese characters: 20 fit in 250 px, the 21st would reach 262.5.
  const std::string chinese = repeated(kChinese, 3) + std::string(kChinese.substr(0, 3));
  const std::string first_twenty = repeated(kChinese, 2) + std::string(kChinese.substr(0, 12));
  // Twelve four-letter words: nine take 250 px without the last space; a tenth would reach 278.125.
  const std::string words = repeated("abcd ", 11) + "abcd";
  // Syllables of 26.25 px: nine take 236.25 px, a tenth would reach 262.5.
  const std::string syllables = repeated("\u0F40\u0F41\u0F0B", 12);
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {chinese, {first_twenty, chinese.substr(first_twenty.size())}},
      {words, {repeated("abcd ", 8) + "abcd", repeated("abcd ", 2) + "abcd"}},
      {syllables, {repeated("\u0F40\u0F41\u0F0B", 9), repeated("\u0F40\u0F41\u0F0B", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text), c.lines) << c.text;
  // A full stop never starts a line: the character before it goes down with it.
  const std::string stop = "\u3002";
  EXPECT_EQ(lines(first_twenty + stop + std::string(kChinese.substr(0, 3))),
            (Lines{first_twenty.substr(0, 57), first_twenty.substr(57) + stop + std::string(kChinese.substr(0, 3))}));
}

TEST_F(Tooltip, TheSpaceAfterAWordIsNotMeasuredAndAWordWiderThanTheLimitStandsAlone) {
  // 40 letters, a space and "b" take 259.375 px: "b" still fits, though with the space after it
  // the line would reach 262.5.
  const std::string forty = repeated("a", 40);
  const std::string fifty = repeated("x", 50);  // 312.5 px
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {forty + " b c", {forty + " b", "c"}},
      {"ab " + fifty + " cd", {"ab", fifty, "cd"}},
      // White space after the too-wide word starts no blank line of its own.
      {fifty + " \nb", {fifty, "b"}},
      {"ab " + fifty + " \t\ncd", {"ab", fifty, "cd"}},
      {fifty + "  " + fifty, {fifty, fifty}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text), c.lines) << c.text;
}

TEST_F(Tooltip, NothingToShowGivesNoTooltip) {
  for (const char* text : {"   ", "", "\r\n\n", "\t \u3000"}) EXPECT_FALSE(paint(text)) << text;
}

TEST_F(Tooltip, TheCardHoldsTheLinesWithinPaddingAndMargin) {
  // Each line of the generated fonts is 18 px high (1.44 × 12.5: the ink is only 8.75 px high);
  // the picture is the card of the widest line rounded up, padded 10 and 6, in a margin of 5.
  struct Case {
    std::string text;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {
      {"a\r\nb", 7 + 20 + 10, 2 * 18 + 12 + 10},
      {"a\n\nb", 7 + 20 + 10, 3 * 18 + 12 + 10},
      {"abcd abcd", 54 + 20 + 10, 18 + 12 + 10},
      {repeated("x", 50), 313 + 20 + 10, 18 + 12 + 10},
  };
  for (const Case& c : cases) {
    const auto tooltip = paint(c.text);
    ASSERT_TRUE(tooltip) << c.text;
    EXPECT_EQ(tooltip->margin, 5.0F);
    EXPECT_EQ(tooltip->pixmap.width(), c.width) << c.text;
    EXPECT_EQ(tooltip->pixmap.height(), c.height) << c.text;
  }
}

TEST_F(Tooltip, ALineThatFitsIsShapedOnceForItsWidthInkAndDrawing) {
  // Measuring after every word, and again for the ink and the drawing, made a tooltip of Tibetan
  // too slow to follow the pointer. The generated fonts draw each of these lines in one run.
  const std::uint64_t before = runs_shaped_on_this_thread();
  ASSERT_TRUE(paint("abcd abcd abcd\nab ab ab ab"));
  EXPECT_EQ(runs_shaped_on_this_thread() - before, 2U);
}

TEST_F(Tooltip, TheBlankMiddleLineIsAsTallAsTheOthers) {
  // Boxes of 18 px from y = 11; baselines 13 px into each box, the ink 8.75 px above them.
  const auto tooltip = paint("a\n\nb");
  ASSERT_TRUE(tooltip);
  const Pixmap& picture = tooltip->pixmap;
  const auto first = ink_bounds(picture, text_ink, rows_in_card(picture, 11, 29));
  const auto middle = ink_bounds(picture, text_ink, rows_in_card(picture, 29, 47));
  const auto last = ink_bounds(picture, text_ink, rows_in_card(picture, 47, 65));
  ASSERT_TRUE(first && last);
  EXPECT_FALSE(middle);
  EXPECT_EQ(first->top, 15U);
  EXPECT_EQ(first->bottom, 24U);
  EXPECT_EQ(last->top, 51U);
  EXPECT_EQ(last->bottom, 60U);
}

TEST_F(Tooltip, AnUyghurLineIsRightAlignedAndALatinLineLeftAligned) {
  // The Latin line is the widest (50 px), so the column runs from x = 15 to 65.
  const auto tooltip = paint("abcdefgh\n" + std::string(kUyghur) + "\nab " + std::string(kUyghur));
  ASSERT_TRUE(tooltip);
  const Pixmap& picture = tooltip->pixmap;
  const auto latin = ink_bounds(picture, text_ink, rows_in_card(picture, 11, 29));
  const auto uyghur = ink_bounds(picture, text_ink, rows_in_card(picture, 29, 47));
  const auto latin_first = ink_bounds(picture, text_ink, rows_in_card(picture, 47, 65));
  ASSERT_TRUE(latin && uyghur && latin_first);
  EXPECT_EQ(latin->left, 15U);
  EXPECT_EQ(latin->right, 65U);
  // Three letters of 6.25 px end at 65: their ink from 46.875 to 64.375.
  EXPECT_EQ(uyghur->left, 46U);
  EXPECT_EQ(uyghur->right, 65U);
  // A line that starts with Latin reads left to right, whatever follows.
  EXPECT_EQ(latin_first->left, 15U);
}

TEST_F(Tooltip, TheCardTakesTheSurfaceAndBorderAndItsShadowTheMode) {
  const auto light = paint("abcd");
  const auto dark = paint("abcd", true);
  ASSERT_TRUE(light && dark);
  const Pixmap& picture = light->pixmap;
  const std::uint32_t middle = picture.height() / 2;
  EXPECT_EQ(picture.pixel(5, middle), (Rgba8{0, 255, 0, 255})) << "border";
  EXPECT_EQ(picture.pixel(10, middle), (Rgba8{255, 255, 255, 255})) << "surface";
  // Below the card (y = 5 + 30) the shadow shows through the margin, darker in dark mode.
  const Rgba8 light_shadow = light->pixmap.pixel(20, 36);
  const Rgba8 dark_shadow = dark->pixmap.pixel(20, 36);
  EXPECT_GT(light_shadow.a, 0);
  EXPECT_GT(dark_shadow.a, light_shadow.a);
}

// What a fresh machine draws with.
FontStore& installation_fonts() {
  static testdata::CapturedLog log;
  static FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  return store;
}

TEST(TallTooltipText, AStackedTibetanSyllableMakesItsLineTallerWithItsInkInTheMiddle) {
  const auto tooltip = paint_tooltip("\u0F66\u0F92\u0FB2\u0F72\u0F71\u0F74\u0F7E", testdata::pane_colors(), 96,
                                     installation_fonts());  // སྒྲཱིུཾ
  ASSERT_TRUE(tooltip);
  const Pixmap& picture = tooltip->pixmap;
  // One line of 18 px would make the picture 40 px high; its box lies 11 px inside the picture.
  ASSERT_GT(picture.height(), 40U);
  const auto ink = ink_bounds(picture, text_ink, rows_in_card(picture, 6, picture.height() - 6));
  ASSERT_TRUE(ink);
  const int above = static_cast<int>(ink->top) - 11;
  const int below = static_cast<int>(picture.height() - 11) - static_cast<int>(ink->bottom);
  EXPECT_GE(above, 0);
  EXPECT_NEAR(above, below, 1);
}

TEST(TooltipWithoutFonts, TextNoFontDrawsGivesASmallEmptyCard) {
  testdata::FontFolders empty;
  testdata::CapturedLog log;
  FontStore store = empty.store(log);
  const auto tooltip = paint_tooltip("abc\ndef", testdata::pane_colors(), 96, store);
  ASSERT_TRUE(tooltip);
  EXPECT_EQ(tooltip->pixmap.width(), 0U + 20 + 10);
  EXPECT_EQ(tooltip->pixmap.height(), 2U * 18 + 12 + 10);
  EXPECT_FALSE(ink_bounds(tooltip->pixmap, text_ink, rows_in_card(tooltip->pixmap, 6, tooltip->pixmap.height() - 6)));
  // At the highest dpi the picture would be wider than a picture can be.
  EXPECT_FALSE(paint_tooltip("abc", testdata::pane_colors(), UINT32_MAX, store));
}

TEST(TooltipPictures, EachScriptIsWrittenForReviewLightAndDarkAt96And144Dpi) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "tool_windows";
  std::filesystem::create_directories(folder);
  struct Sample {
    const char* name;
    const char* text;
  };
  const Sample samples[] = {
      {"zh", "双击切换输入语言，右键打开设置菜单。按住 Shift 键可以临时输入英文字母，松开后回到中文。"},
      {"bo", "སྐད་ཡིག་བརྗེ་བར་ལན་གཉིས་མནན། གཡས་མནན་ན་སྒྲིག་འགོད་ཀྱི་ཐོ་གཞུང་ཁ་ཕྱེ་ཐུབ།"},
      {"ug", "تىل ئالماشتۇرۇش ئۈچۈن قوش چېكىڭ، تەڭشەك تىزىملىكىنى ئېچىش ئۈچۈن ئوڭ چېكىڭ."},
      {"mixed", "Tavn Type 输入法\nئۇيغۇرچە كىرگۈزگۈچ\n\nབོད་ཡིག 藏文 — Ctrl+Space"},
  };
  for (const Sample& sample : samples) {
    for (const bool dark : {false, true}) {
      const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Paper);
      for (const std::uint32_t dpi : {96U, 144U}) {
        const auto tooltip = paint_tooltip(sample.text, colors, dpi, installation_fonts());
        ASSERT_TRUE(tooltip) << sample.name;
        const auto png = encode_png(tooltip->pixmap);
        ASSERT_TRUE(png) << sample.name;
        const std::string file = std::string("tooltip-") + sample.name + "-" + (dark ? "dark" : "light") + "-" +
                                 std::to_string(dpi) + ".png";
        std::ofstream(folder / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      }
    }
  }
}

}  // namespace
}  // namespace tavn
