// SPDX-License-Identifier: Apache-2.0
// draw_text_block: the lines of a laid-out text drawn into a pane's picture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gfx/text_pane.h"
#include "gfx/text_shaping.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::kBlack;
using testdata::opaque_ink;
using testdata::PixelRegion;

constexpr std::string_view kMongolianLetter = "\u182E";

TextBlockLayout one_line(TextBlockLine line, bool vertical, float font_size, float scale = 1.0F) {
  TextBlockLayout layout;
  layout.lines.push_back(std::move(line));
  layout.vertical = vertical;
  layout.font_size = font_size;
  layout.scale = scale;
  return layout;
}

class TextBlockDrawing : public testdata::GeneratedFontStore {
 protected:
  Pixmap draw(const TextBlockLayout& layout, float dx, float dy, std::uint32_t width = 100, std::uint32_t height = 80) {
    Pixmap target = *Pixmap::create(width, height);
    draw_text_block(target, store_, layout, dx, dy, kBlack);
    return target;
  }
};

TEST_F(TextBlockDrawing, AHorizontalLineStartsAtItsBoxWithItsBaselineNineTenthsOfTheSizeDown) {
  // "你" at 20: ink 1 to 19 right of the pen, 14 above the baseline to it.
  const TextBlockLayout layout = one_line({"\u4F60", 10, 10, 20, 20, false}, false, 20);
  struct Case {
    float dx, dy;
    PixelRegion ink;
  };
  for (const Case& c : {Case{0, 0, {11, 14, 29, 28}}, Case{5, -3, {16, 11, 34, 25}}, Case{-15, 0, {0, 14, 14, 28}}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    EXPECT_EQ(ink_bounds(draw(layout, c.dx, c.dy), opaque_ink), c.ink);
  }
}

TEST_F(TextBlockDrawing, ARightToLeftLineTakesARightToLeftBase) {
  // An Arabic letter then a Chinese character: left to right the letter comes first, the gap
  // between them at x 10; right to left the character comes first and covers x 10.
  for (const bool rtl : {false, true}) {
    const Pixmap picture = draw(one_line({"\u0626\u4F60", 0, 0, 30, 20, rtl}, false, 20), 0, 0);
    EXPECT_EQ(picture.pixel(10, 10).a > 127, rtl) << rtl;
  }
}

TEST_F(TextBlockDrawing, LinesWhollyAboveOrBelowTheTargetAreNotDrawn) {
  struct Case {
    float top, height;
    bool drawn;
  };
  // The target is 80 high; the line's top is its y plus the offset of -10.
  const Case cases[] = {{-6, 5, false}, {-6, 6, true}, {80, 20, false}, {79.5F, 20, true}, {30, 20, true}};
  for (const bool vertical : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.top) + (vertical ? " column" : " line"));
      const TextBlockLayout layout = one_line({"\u4F60", 12, c.top + 10, 29, c.height, false}, vertical, 17);
      const std::uint64_t before = runs_shaped_on_this_thread();
      draw(layout, 0, -10);
      EXPECT_EQ(runs_shaped_on_this_thread() > before, c.drawn);
    }
  }
}

TEST_F(TextBlockDrawing, AMongolianColumnReadsTopToBottomWithTheLettersTopsToTheRight) {
  // A full-height letter, then a period, whose ink sits on the baseline: turned into the column,
  // the period must come below the letter and at the letter's baseline side, the left.
  const std::string text = std::string(kMongolianLetter) + ".";
  struct Case {
    float dx, dy, scale;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{-5, 3, 1}, Case{0, 0, 2}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " at " + std::to_string(c.scale));
    const TextBlockLine column{text, 12, 12, 29, 40, false};
    const Pixmap picture = draw(one_line(column, true, 17, c.scale), c.dx, c.dy);
    // Along the column the letter's ink takes 0.85 to 9.35 after the pen at 2 × scale, the period
    // 13.6 to 15.3; across it the baseline is half the column and 5 × scale from its right edge.
    const float top = column.y + c.dy;
    const float pen = top + 2 * c.scale;
    const auto split = static_cast<std::uint32_t>(std::floor(pen + 10.2F));
    const auto letter = ink_bounds(picture, opaque_ink, {0, 0, 100, split});
    const auto mark = ink_bounds(picture, opaque_ink, {0, split, 100, 80});
    ASSERT_TRUE(letter && mark);
    const float baseline_x = column.x + c.dx + column.width - (column.width / 2 + 5 * c.scale);
    EXPECT_NEAR(letter->left, baseline_x, 1.0F);
    EXPECT_NEAR(letter->right, baseline_x + 0.7F * 17, 1.0F);  // the letter's height runs across
    EXPECT_NEAR(letter->top, pen + 0.85F, 1.0F);
    EXPECT_NEAR(letter->bottom, pen + 9.35F, 1.0F);
    EXPECT_NEAR(mark->top, pen + 13.6F, 1.0F);
    EXPECT_NEAR(mark->left, letter->left, 1.0F);
    EXPECT_LE(mark->right, letter->left + 3);
  }
}

TEST_F(TextBlockDrawing, AColumnWithoutAPictureSizeIsSkipped) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float width, height;
  };
  for (const Case& c : {Case{0, 40}, Case{29, 0}, Case{-29, 40}, Case{29, kNaN}, Case{29, 1e10F}}) {
    SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height));
    const std::uint64_t before = runs_shaped_on_this_thread();
    const Pixmap picture = draw(one_line({"\u182E\u1823", 12, 12, c.width, c.height, false}, true, 17), 0, 0);
    EXPECT_EQ(runs_shaped_on_this_thread(), before);
    EXPECT_FALSE(ink_bounds(picture, [](Rgba8 p) { return p.a != 0; }));
  }
  // Rounded up, a fraction of a pixel is a picture of one.
  const std::uint64_t before = runs_shaped_on_this_thread();
  draw(one_line({"\u182E\u1823", 12, 12, 29, 0.4F, false}, true, 17), 0, 0);
  EXPECT_GT(runs_shaped_on_this_thread(), before);
}

}  // namespace
}  // namespace tavn
