// SPDX-License-Identifier: Apache-2.0
#include "window/toast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "../layout/text_test_fonts.h"
#include "gfx/text_shaping.h"
#include "paint/paint_colors.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;

// The page viewport of a 1000 × 720 window at scale 1: right of the 224 DIP column, below the
// 32 DIP caption.
constexpr Rect kViewport{224, 32, 776, 688};

TEST(ToastGeometry, SitsAtTheViewportsStartAboveTheBottomAndFitsItsText) {
  struct Case {
    const char* what;
    std::string text;
    float measured;
    Rect viewport;
    float client_height;
    float scale;
    bool rtl;
    ToastGeometry expected;
  };
  // Both 0 and NaN count as "not measured". A NaN passes through arithmetic and fails every
  // comparison, so a plain range clamp would not catch it. Its row expects the estimate instead:
  // ten letters × 10.2 = 102, plus 28 of margins.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // At scale 1 the box starts 24 inside the viewport (224 + 24 = 248) and its top is 38 above the
  // client's bottom (720 − 38 = 682). The width is the text plus 14 on each side, held between 80
  // and the viewport's width less 40 (776 − 40 = 736). Right to left counts from the other edge:
  // 1000 − 24 − 128 = 848. In the 60-wide viewport the upper limit would be 20, and the minimum of
  // 80 wins.
  const Case cases[] = {
      {"measured 100", "Saved", 100, kViewport, 720, 1, false, {{248, 682, 128, 28}, 12, 262, 700}},
      {"right to left", "Saved", 100, kViewport, 720, 1, true, {{848, 682, 128, 28}, 12, 862, 700}},
      {"wider than the viewport", "long", 2000, kViewport, 720, 1, false, {{248, 682, 736, 28}, 12, 262, 700}},
      {"long, right to left", "long", 2000, kViewport, 720, 1, true, {{240, 682, 736, 28}, 12, 254, 700}},
      {"narrower than 80", "OK", 10, kViewport, 720, 1, false, {{248, 682, 80, 28}, 12, 262, 700}},
      {"a viewport narrower than 120", "long", 2000, {224, 32, 60, 688}, 720, 1, false,
       {{248, 682, 80, 28}, 12, 262, 700}},
      // Not measured: eight characters of 12 × 0.85, counted by their lead bytes.
      {"estimated", "设置已经保存好了", 0, kViewport, 720, 1, false, {{248, 682, 28 + 81.6F, 28}, 12, 262, 700}},
      {"not a number", "abcdefghij", nan, kViewport, 720, 1, false, {{248, 682, 28 + 102, 28}, 12, 262, 700}},
      {"a client shorter than the toast", "Saved", 100, kViewport, 20, 1, false, {{248, 0, 128, 28}, 12, 262, 18}},
      // At 1.5: font 18, margin 21, height 42, offsets 15, 36 and 6.
      {"scale 1.5", "Saved", 100, {336, 48, 1164, 1032}, 1080, 1.5F, false, {{372, 1023, 142, 42}, 18, 393, 1050}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text matters only when the measured width cannot be used; otherwise the geometry follows
    // from the numbers alone.
    const ToastGeometry g = toast_geometry(c.text, c.measured, c.viewport, c.client_height, c.scale, c.rtl);
    EXPECT_FLOAT_EQ(g.box.x, c.expected.box.x);
    EXPECT_FLOAT_EQ(g.box.y, c.expected.box.y);
    EXPECT_FLOAT_EQ(g.box.width, c.expected.box.width);
    EXPECT_FLOAT_EQ(g.box.height, c.expected.box.height);
    EXPECT_FLOAT_EQ(g.font_size, c.expected.font_size);
    // The text starts one margin inside the box in both directions, 248 + 14 = 262 and 848 + 14 =
    // 862, so right to left moves the box and not the text within it.
    EXPECT_FLOAT_EQ(g.text_x, c.expected.text_x);
    EXPECT_FLOAT_EQ(g.baseline, c.expected.baseline);
  }
}

// The painter and the expected pixels take their colours from this one palette, so the tests hold
// no colour values of their own.
ToolWindowColors colours() { return tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal); }

// The alpha of the palette colour is dropped: the frame is opaque before painting, so its pixels
// are compared at alpha 255.
Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

// The largest difference in one channel, not a sum: {10, 20, 30, 255} against {12, 20, 25, 255}
// gives 5.
int distance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(int{a.r} - int{b.r}), std::abs(int{a.g} - int{b.g}), std::abs(int{a.b} - int{b.b}),
                   std::abs(int{a.a} - int{b.a})});
}

// One step per channel is allowed for rounding when colours are blended and turned into bytes.
bool near(Rgba8 a, Rgba8 b) { return distance(a, b) <= 1; }

// A frame already painted with a pattern, so that a change anywhere shows.
Pixmap patterned_frame() {
  Pixmap frame = Pixmap::create(1000, 720).value();
  for (std::uint32_t y = 0; y < frame.height(); ++y) {
    for (std::uint32_t x = 0; x < frame.width(); ++x) {
      // The casts wrap at 256, so column 256 looks like column 0, but direct neighbours always
      // differ and a shift by one pixel is visible.
      frame.set_pixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    }
  }
  return frame;
}

// The minimum width of 80 would give even an empty text a pill, so the empty text has to be
// handled before any geometry is painted.
TEST(PaintToast, AnEmptyToastChangesNoPixel) {
  settings_layout::testing_fonts::EmptyFontStore store;
  Pixmap frame = patterned_frame();
  const Pixmap before = frame;
  paint_toast(frame, store.fonts, "", kViewport, 1.0F, false, colours());
  EXPECT_TRUE(frame == before);
}

TEST(PaintToast, APillInTheBorderColourAroundTheCardColourAndNothingOutside) {
  settings_layout::testing_fonts::EmptyFontStore store;  // no glyphs: the text is estimated
  const ToolWindowColors c = colours();
  Pixmap frame = patterned_frame();
  const Pixmap before = frame;
  // Ten characters: 102 estimated, a pill 130 wide at (248, 682).
  paint_toast(frame, store.fonts, "abcdefghij", kViewport, 1.0F, false, c);
  // The numbers follow the geometry cases: 224 + 24, 720 − 38, 28 + 10 × 10.2, and one line of 28.
  const std::uint32_t left = 248, top = 682, width = 130, height = 28;
  for (std::uint32_t y = 0; y < frame.height(); ++y) {
    for (std::uint32_t x = 0; x < frame.width(); ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      if (!inside) {
        // ASSERT ends the test at the first wrong pixel; EXPECT could report over 700,000 of them.
        ASSERT_EQ(frame.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
    }
  }
  // Column 313 is far from both rounded ends, and with no glyphs in the store the card colour
  // shows through at mid-height.
  const std::uint32_t middle = left + width / 2;
  EXPECT_TRUE(near(frame.pixel(middle, top), opaque(settings_paint::border(c))));
  EXPECT_TRUE(near(frame.pixel(middle, top + height - 1), opaque(settings_paint::border(c))));
  EXPECT_TRUE(near(frame.pixel(middle, top + height / 2), opaque(settings_paint::card(c))));
  // One row below the top edge the card colour already shows, so the border is one pixel thick
  // there.
  EXPECT_TRUE(near(frame.pixel(left + 14, top + 1), opaque(settings_paint::card(c))));
  // The rounded ends leave the corners as they were.
  EXPECT_EQ(frame.pixel(left, top), before.pixel(left, top));
  EXPECT_EQ(frame.pixel(left + width - 1, top + height - 1), before.pixel(left + width - 1, top + height - 1));
}

TEST(PaintToast, TheTextIsMeasuredAndDrawnInTheTextColourFromTheMargin) {
  FontStore& fonts = settings_layout::testing_fonts::debian_font_store();
  const ToolWindowColors c = colours();
  const std::string text = "Settings saved";
  // 12 is the font size the geometry gives at scale 1; another size here would predict a different
  // pill width.
  const float advance = text_advance(fonts, text, 12.0F, 0);
  // A zero advance would send the painter to the estimate, and the width worked out below would no
  // longer describe the pill.
  ASSERT_GT(advance, 0.0F);
  Pixmap frame = patterned_frame();
  const Pixmap before = frame;
  paint_toast(frame, fonts, text, kViewport, 1.0F, false, c);
  // The cast drops the fraction, so the real edge may lie up to one pixel further right: 111.6
  // becomes 111.
  const auto width = static_cast<std::uint32_t>(std::clamp(28.0F + advance, 80.0F, 736.0F));
  // The pill ends where the measured text and its margins do.
  const std::uint32_t right = 248 + width;
  // Row 696 is the middle of the pill, where its rounded end reaches furthest. Looking 3 pixels
  // inside and 1 pixel past the computed edge leaves room for the dropped fraction.
  EXPECT_NE(frame.pixel(right - 3, 682 + 14), before.pixel(right - 3, 682 + 14));
  EXPECT_EQ(frame.pixel(right + 1, 682 + 14), before.pixel(right + 1, 682 + 14));
  // Ink of the text colour between the margin and the text's end, none before the margin.
  const Rgba8 ink = opaque(settings_paint::text(c));
  const Rgba8 card = opaque(settings_paint::card(c));
  std::size_t inked = 0;
  std::size_t early_ink = 0;
  // 255 is the largest possible distance, so a pill without ink fails the last check instead of
  // passing by default.
  int closest_to_ink = 255;
  // Rows of the text's ink, clear of the rounded ends.
  for (std::uint32_t y = 682 + 8; y < 682 + 21; ++y) {
    for (std::uint32_t x = 248 + 6; x < right - 6; ++x) {
      const Rgba8 p = frame.pixel(x, y);
      // Whatever is not the card colour counts as ink, including the blended pixels at the edges
      // of the strokes.
      if (near(p, card)) continue;
      ++inked;
      // The text starts at 262; one pixel before it is tolerated because smoothing can spill over
      // the glyph's edge.
      if (x < 262 - 1) ++early_ink;
      closest_to_ink = std::min(closest_to_ink, distance(p, ink));
    }
  }
  EXPECT_GT(inked, 40U);
  EXPECT_EQ(early_ink, 0U);
  // Thin strokes at this size may be blended everywhere, so the best pixel only has to come close
  // to the text colour.
  EXPECT_LE(closest_to_ink, 48);
}

}  // namespace
}  // namespace tavn::settings_window
