// SPDX-License-Identifier: Apache-2.0
// The wrapped phrase block: its lines' boxes at a scale, and where paint_text_field inks them,
// in lines or, for traditional Mongolian, in columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/panel_drawing.h"
#include "gfx/text_shaping.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::kBlack;
using testdata::opaque_ink;
using testdata::PixelRegion;

class PanelText : public testdata::GeneratedFontStore {};

// A Latin letter is 0.5 em and a space 0.25 em: at 10 pixels "aaaa bbbb" is 42.5 wide.
TEST_F(PanelText, TheBlockWrapsAtSpacesIntoLinesOfScaledBoxes) {
  struct Case {
    std::string_view name;
    std::string_view text;
    float fs, mw, scale;
    ToolPanelText block;
  };
  const Case cases[] = {
      // Size 10, line height 17, lines within 60 − 2 × 5, starting 5 − 2 in.
      {"wrapped", "aaaa bbbb cccc", 10, 60, 1,
       {{{"aaaa bbbb", 3, 0, 53, 17}, {"cccc", 3, 17, 30, 17}}, 53, 34, 10, 1}},
      // At 1.25 halves round away from zero: size 13, inset 6, x 6 − 3; the lines within 75 − 12.
      {"scaled", "aaaa bbbb cccc", 10, 60, 1.25F,
       {{{"aaaa bbbb", 3, 0, 68, 21}, {"cccc", 3, 21, 38, 21}}, 68, 42, 13, 1.25F}},
      // At 20 "aa bb" is 45: exactly the 55 − 2 × 5 allowed.
      {"exactly full", "aa bb cc", 20, 55, 1, {{{"aa bb", 3, 0, 55, 27}, {"cc", 3, 27, 30, 27}}, 55, 54, 20, 1}},
      // "aa b c" is 50: within 55, but not within 55 less the insets.
      {"the insets narrow the line", "aa b c", 20, 55, 1,
       {{{"aa b", 3, 0, 45, 27}, {"c", 3, 27, 20, 27}}, 45, 54, 20, 1}},
      {"line breaks and tabs are spaces", "aaaa\nbbbb\r\ncccc\tdddd", 10, 200, 1,
       {{{"aaaa bbbb cccc dddd", 3, 0, 98, 17}}, 98, 17, 10, 1}},
      // A word too long for a line stands alone, its box no wider than the maximum.
      {"a long word", "aaaaaaaaaaaaaaaaaaaa bb", 10, 60, 1,
       {{{"aaaaaaaaaaaaaaaaaaaa", 3, 0, 60, 17}, {"bb", 3, 17, 20, 17}}, 60, 34, 10, 1}},
      {"empty", "", 10, 60, 1, {{{"", 3, 0, 10, 17}}, 10, 17, 10, 1}},
      {"blank", " \n\t ", 10, 60, 2, {{{"", 6, 0, 20, 34}}, 20, 34, 20, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tool_panel_text(store_, c.text, c.fs, c.mw, c.scale), c.block);
  }
}

// At 20 pixels a glyph's ink starts 1 pixel past its pen and ends 1 short of its advance; it
// stands 14 pixels tall on the baseline, a Tibetan letter 12.
TEST_F(PanelText, LinesAreDrawnInTheirBoxesWithTheirInkCentred) {
  struct Case {
    std::string_view text;
    float mw;
    std::size_t lines;
    float ink_height;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc", 120, 2, 14},
      {"\u0F40\u0F41\u0F42", 120, 1, 12},
  };
  for (const Case& c : cases) {
    const ToolPanelText block = tool_panel_text(store_, c.text, 20, c.mw, 1);
    ASSERT_EQ(block.lines.size(), c.lines);
    const float x = 20;
    const float y = 30;
    Pixmap picture = *Pixmap::create(160, 120);
    paint_text_field(picture, store_, block, x, y, kBlack);
    for (const ToolPanelTextLine& line : block.lines) {
      SCOPED_TRACE(line.text);
      const auto top = static_cast<std::uint32_t>(y + line.y);
      const auto ink = ink_bounds(picture, opaque_ink, {0, top, UINT32_MAX, top + static_cast<std::uint32_t>(line.h)});
      const float baseline = std::round(y + line.y + line.h / 2.0F + c.ink_height / 2.0F);
      const float pen = x + line.x;
      const float advance = text_advance(store_, line.text, 20, 0);
      EXPECT_EQ(ink, (PixelRegion{static_cast<std::uint32_t>(pen + 1),
                                  static_cast<std::uint32_t>(baseline - c.ink_height),
                                  static_cast<std::uint32_t>(pen + advance - 1), static_cast<std::uint32_t>(baseline)}));
    }
  }
}

TEST_F(PanelText, TraditionalMongolianStandsInColumnsLeftToRight) {
  // Three words of three letters, 0.6 em each; at scale 2 the size is 20 and a column 34 wide.
  const std::string text = "\u1820\u1821\u1822 \u1823\u1824\u1825 \u1826\u1827\u1828";
  const ToolPanelText block = tool_panel_text(store_, text, 10, 40, 2);
  ASSERT_EQ(block.lines.size(), 3U);
  const float x = 10;
  const float y = 20;
  Pixmap picture = *Pixmap::create(160, 120);
  paint_text_field(picture, store_, block, x, y, kBlack);
  const auto all = ink_bounds(picture, opaque_ink);
  ASSERT_TRUE(all);
  EXPECT_LE(static_cast<float>(all->right), x + block.total_height);  // the block's height runs across
  for (const ToolPanelTextLine& line : block.lines) {
    SCOPED_TRACE(line.text);
    const auto left = static_cast<std::uint32_t>(x + line.y);
    const auto ink = ink_bounds(picture, opaque_ink, {left, 0, left + static_cast<std::uint32_t>(line.h), UINT32_MAX});
    ASSERT_TRUE(ink);
    // Down the column from where a line's letters would start right of its box, within its length.
    const float start = y + line.x;
    EXPECT_EQ(ink->top, static_cast<std::uint32_t>(start + 1));
    EXPECT_EQ(ink->bottom, static_cast<std::uint32_t>(start + text_advance(store_, line.text, 20, 0) - 1));
    EXPECT_LE(static_cast<float>(ink->bottom), y + line.w);
    // Across it, the letters' 14-pixel height inside the column.
    EXPECT_EQ(ink->right - ink->left, 14U);
  }
}

}  // namespace
}  // namespace tavn
