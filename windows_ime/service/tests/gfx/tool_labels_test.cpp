// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/text_shaping.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::kBlack;

class ToolLabels : public testdata::GeneratedFontStore {};

// At size 20 a Latin letter is 10 pixels, a Chinese one 20, and "…", which no generated font
// has, the primary face's 10-pixel missing glyph.
TEST_F(ToolLabels, FixtureAdvances) {
  EXPECT_EQ(text_advance(store_, "a", 20, 0), 10.0F);
  EXPECT_EQ(text_advance(store_, "\u4F60", 20, 0), 20.0F);
  EXPECT_EQ(text_advance(store_, kLabelEllipsis, 20, 0), 10.0F);
}

TEST_F(ToolLabels, ALabelFitsWholeOrAsItsLongestFittingPrefixWithAnEllipsis) {
  struct Case {
    std::string_view text;
    float max_width;
    std::string_view fitted;
  };
  const Case cases[] = {
      {"abcdef", 60, "abcdef"},  // exactly as wide as allowed
      {"abcdef", 59, "abcd\u2026"},
      {"abcdefghijklmnopqrstuvwxyz", 133, "abcdefghijkl\u2026"},
      {"\u4F60\u597D\u4E16\u754C", 50, "\u4F60\u597D\u2026"},  // cut between characters, never inside one
      {"\u4F60\u597D\u4E16\u754C", 30, "\u4F60\u2026"},
      {"\u4F60\u597D\u4E16\u754C", 29, "\u2026"},  // not even one character
      {"\u4F60\u597D\u4E16\u754C", 5, "\u2026"},   // nor the ellipsis itself
      {"ab\u4F60\u597D", 45, "ab\u2026"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout_label(store_, c.text, 20, c.max_width), c.fitted) << c.text << " in " << c.max_width;
  }
}

TEST_F(ToolLabels, PlacementOfLabelBoxesAndStatusLines) {
  struct Case {
    std::string_view text;
    PixelBox box;
    float size;
    float align;
    LabelPlacement label;
    LabelPlacement status;
  };
  // "ab" at 20: 20 wide, ink from 14 above the baseline to it.
  const Case cases[] = {
      {"ab", {10, 20, 100, 40}, 20, 0.0F, {"ab", 10, 47}, {"ab", 10, 47}},
      {"ab", {10, 20, 100, 40}, 20, 0.5F, {"ab", 50, 47}, {"ab", 50, 47}},
      {"ab", {10, 20, 100, 40}, 20, 1.0F, {"ab", 90, 47}, {"ab", 90, 47}},
      // The label snaps to whole pixels, halves away from zero; the status line keeps the fraction.
      {"ab", {10.3F, 20, 100, 40}, 20, 0.5F, {"ab", 50, 47}, {"ab", 50.3F, 47}},
      {"ab", {10.5F, 20, 100, 41}, 20, 0.0F, {"ab", 11, 48}, {"ab", 10.5F, 48}},
      {"abcdef", {0, 0, 59, 40}, 20, 0.5F, {"abcd\u2026", 5, 27}, {"abcd\u2026", 4.5F, 27}},
      // Without ink: 0.35 × size below the middle, or three quarters down the box.
      {"   ", {0, 10, 100, 40}, 20, 0.0F, {"   ", 0, 37}, {"   ", 0, 40}},
      {"   ", {0, 0.2F, 100, 41}, 20, 0.0F, {"   ", 0, 28}, {"   ", 0, 31}},
      // A label is fitted to at least one pixel, a status line to the box itself.
      {"a", {0, 0, 0.5F, 10}, 1.5F, 0.0F, {"a", 0, 6}, {"\u2026", 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.align));
    const LabelPlacement label = place_label_box(store_, c.text, c.box, c.size, c.align, false);
    EXPECT_EQ(label.text, c.label.text);
    EXPECT_FLOAT_EQ(label.x, c.label.x);
    EXPECT_FLOAT_EQ(label.baseline, c.label.baseline);
    const LabelPlacement status = place_status_line(store_, c.text, c.box, c.size, c.align, false);
    EXPECT_EQ(status.text, c.status.text);
    EXPECT_FLOAT_EQ(status.x, c.status.x);
    EXPECT_FLOAT_EQ(status.baseline, c.status.baseline);
  }
}

// The ink-weighted centre of a picture's pixels, and their total coverage.
struct InkCentre {
  double x = 0;
  double y = 0;
  double area = 0;
};

InkCentre ink_centre(const Pixmap& picture) {
  InkCentre centre;
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      const double a = picture.pixel(x, y).a / 255.0;
      centre.x += a * (x + 0.5);
      centre.y += a * (y + 0.5);
      centre.area += a;
    }
  }
  if (centre.area > 0) {
    centre.x /= centre.area;
    centre.y /= centre.area;
  }
  return centre;
}

TEST_F(ToolLabels, EachPaintsItsTextAtItsPlacement) {
  // "ab" draws two 8 × 14 boxes whose ink centre is 10 right of the pen and 7 above the baseline.
  const PixelBox box{10.6F, 20, 100, 40};
  const struct {
    const char* name;
    void (*paint)(Pixmap&, FontStore&, const PixelBox&);
    LabelPlacement (*place)(FontStore&, const PixelBox&);
  } painters[] = {
      {"label box",
       [](Pixmap& p, FontStore& s, const PixelBox& b) { paint_label_box(p, s, "ab", b, 20, kBlack, 0.5F, false); },
       [](FontStore& s, const PixelBox& b) { return place_label_box(s, "ab", b, 20, 0.5F, false); }},
      {"status line",
       [](Pixmap& p, FontStore& s, const PixelBox& b) { paint_status_line(p, s, "ab", b, 20, kBlack, false, 0.5F); },
       [](FontStore& s, const PixelBox& b) { return place_status_line(s, "ab", b, 20, 0.5F, false); }},
  };
  for (const auto& painter : painters) {
    SCOPED_TRACE(painter.name);
    Pixmap canvas = *Pixmap::create(140, 80);
    painter.paint(canvas, store_, box);
    const LabelPlacement placement = painter.place(store_, box);
    const InkCentre centre = ink_centre(canvas);
    EXPECT_NEAR(centre.area, 2 * 8 * 14, 1.0);
    EXPECT_NEAR(centre.x, placement.x + 10, 0.05);
    EXPECT_NEAR(centre.y, placement.baseline - 7, 0.05);
  }
}

}  // namespace
}  // namespace tavn
