// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_pane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "pixel_near.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

using testdata::kBlack;
using testdata::kRed;
using testdata::near;

TextBlockLayout horizontal_layout(std::vector<TextBlockLine> lines, float font_size = 15.0F) {
  TextBlockLayout layout;
  layout.lines = std::move(lines);
  layout.font_size = font_size;
  return layout;
}

// How much of a channel the pane's parts took from a full one: 1 where they cover it completely.
double taken(std::uint8_t channel) { return 1.0 - channel / 255.0; }

class TextPane : public testdata::GeneratedFontStore {
 protected:
  Pixmap paint(const TextPaneState& pane, std::uint32_t width, std::uint32_t height, float s = 1.0F) {
    Pixmap target = *Pixmap::create(width, height);
    paint_text_pane(target, pane, s, kBlack, colors_, store_);
    return target;
  }
  ToolWindowColors colors_ = testdata::pane_colors();
};

TEST_F(TextPane, TheClearColourReplacesWhateverWasBehindTheCorners) {
  Pixmap target = *Pixmap::create(60, 40);
  paint_text_pane(target, {}, 1.0F, kRed, colors_, store_);
  paint_text_pane(target, {}, 1.0F, Color{0.2F, 0.4F, 0.6F, 0.5F}, colors_, store_);
  for (const auto& [x, y] : {std::pair{0U, 0U}, {59U, 0U}, {0U, 39U}, {59U, 39U}}) {
    EXPECT_TRUE(near(target.pixel(x, y), Rgba8{26, 51, 77, 128}, 1)) << x << "," << y;
  }
}

TEST_F(TextPane, CornersAreRoundedByEightPixelsAScale) {
  colors_.border = Color{0.0F, 0.0F, 0.0F, 0.0F};  // so that only the fill parts surface from clear colour
  for (const auto& [s, radius] : {std::pair{1.0F, 8.0}, {1.5F, 12.0}, {2.0F, 16.0}}) {
    SCOPED_TRACE(s);
    const Pixmap pane = paint({}, 100, 80, s);
    // What a corner leaves of the clear colour: the square of the radius less its quarter circle,
    // and a little more as the rasteriser cuts the arc into chords. A radius one pixel off would
    // change it by about 0.43 × radius.
    const auto corner = static_cast<std::uint32_t>(radius) + 4;
    for (const auto& [left, top] : {std::pair{0U, 0U}, {100U - corner, 80U - corner}}) {
      double clear = 0;
      for (std::uint32_t y = top; y < top + corner; ++y) {
        for (std::uint32_t x = left; x < left + corner; ++x) clear += taken(pane.pixel(x, y).r);
      }
      EXPECT_NEAR(clear, radius * radius * (1.0 - std::numbers::pi / 4.0), 1.5) << left << "," << top;
    }
  }
}

TEST_F(TextPane, TheBorderIsOnePixelUnlessFocusedWhenItIsAnAccentOfOneAndAHalf) {
  struct Case {
    bool focused;
    float s;
    double width;
    Rgba8 colour;
  };
  const Case cases[] = {
      {false, 1.0F, 1.0, {0, 255, 0, 255}},
      {false, 2.0F, 1.0, {0, 255, 0, 255}},
      {true, 1.0F, 1.5, {0, 0, 255, 255}},
      {true, 2.0F, 3.0, {0, 0, 255, 255}},
      {true, 0.5F, 1.0, {0, 0, 255, 255}},  // never thinner than a pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.s) + (c.focused ? " focused" : ""));
    TextPaneState state;
    state.focused = c.focused;
    const Pixmap pane = paint(state, 80, 60, c.s);
    double width = 0;
    for (std::uint32_t x = 0; x < 8; ++x) width += taken(pane.pixel(x, 30).r);
    EXPECT_NEAR(width, c.width, 0.03);
    EXPECT_TRUE(near(pane.pixel(0, 30), c.colour, 2));
  }
}

TEST_F(TextPane, ThumbsSitAtTheEdgesAndScaleWithTheirTrack) {
  struct Case {
    const char* name;
    float s;
    float max_x, scroll_x, max_y, scroll_y;
    ScrollThumbs thumbs;
  };
  // A pane of 200 × 100. At s = 1 thumbs are 4 thick, 3 from the edge, 6 from the track's ends and
  // at least 20 long; with both, each track gives 4 + 3 to the corner.
  const Case cases[] = {
      {"no scrolling", 1, 0, 0, 0, 0, {}},
      {"half a pixel is no scrolling", 1, 0.5F, 0, 0.5F, 0, {}},
      {"just above half a pixel", 1, 0, 0, 0.51F, 0, {PixelBox{193, 6, 4, 88 * 100 / 100.51F}, {}}},
      {"vertical at the top", 1, 0, 0, 300, 0, {PixelBox{193, 6, 4, 22}, {}}},
      {"vertical at the bottom", 1, 0, 0, 300, 300, {PixelBox{193, 72, 4, 22}, {}}},
      {"shortest thumb, halfway", 1, 0, 0, 10000, 5000, {PixelBox{193, 40, 4, 20}, {}}},
      {"scrolled before the start", 1, 0, 0, 10000, -50, {PixelBox{193, 6, 4, 20}, {}}},
      {"scrolled past the end", 1, 0, 0, 10000, 20000, {PixelBox{193, 74, 4, 20}, {}}},
      {"both, at the ends", 1, 100, 100, 300, 300,
       {PixelBox{193, 100 - 6 - 7 - 20.25F, 4, 20.25F},
        PixelBox{200 - 6 - 7 - 181 * 200 / 300.0F, 93, 181 * 200 / 300.0F, 4}}},
      {"s = 1.5, inset rounds up", 1.5F, 0, 0, 10000, 0, {PixelBox{189, 9, 6, 30}, {}}},
      {"s = 2, horizontal halfway", 2, 50, 25, 0, 0, {{}, PixelBox{29.6F, 86, 140.8F, 8}}},
  };
  const auto expect_box = [](const std::optional<PixelBox>& actual, const std::optional<PixelBox>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual) return;
    EXPECT_NEAR(actual->x, expected->x, 1e-3);
    EXPECT_NEAR(actual->y, expected->y, 1e-3);
    EXPECT_NEAR(actual->width, expected->width, 1e-3);
    EXPECT_NEAR(actual->height, expected->height, 1e-3);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPaneState state;
    state.max_scroll_x = c.max_x;
    state.scroll_x = c.scroll_x;
    state.max_scroll_y = c.max_y;
    state.scroll_y = c.scroll_y;
    const ScrollThumbs thumbs = text_pane_thumbs(state, 200, 100, c.s);
    expect_box(thumbs.vertical, c.thumbs.vertical);
    expect_box(thumbs.horizontal, c.thumbs.horizontal);
  }
}

TEST_F(TextPane, ABarNeedsAPixelOfPaneAlongItsAxis) {
  struct Case {
    const char* name;
    float width, height;
    bool vertical, horizontal;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"both", 200, 100, true, true},
      {"one pixel each way", 1, 1, true, true},
      {"under a pixel high", 200, 0.9F, false, true},
      {"under a pixel wide", 0.9F, 100, true, false},
      {"no size", 0, 0, false, false},
      {"height not a number", 200, nan, false, true},
  };
  TextPaneState state;
  state.max_scroll_x = 100;
  state.max_scroll_y = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaneScrollbars bars = text_pane_scrollbars(state, c.width, c.height, 1.0F);
    EXPECT_EQ(bars.vertical.has_value(), c.vertical);
    EXPECT_EQ(bars.horizontal.has_value(), c.horizontal);
    // The thumbs the painter draws are these bars' thumbs.
    const ScrollThumbs thumbs = text_pane_thumbs(state, c.width, c.height, 1.0F);
    EXPECT_EQ(thumbs.vertical.has_value(), c.vertical);
    EXPECT_EQ(thumbs.horizontal.has_value(), c.horizontal);
  }
}

TEST_F(TextPane, APressGrabsTheBarItLandsOnWithinTheSlopAndHoldsTheThumbWhereItWasTaken) {
  // 200 × 100 at s 1.5: inset 9, thickness 6, edge gap 5 (4.5 halved away from zero), slop 6,
  // both tracks short by 11. Vertical track x 189 to 195, y 9 to 80; its thumb 30 long
  // (round(20 × 1.5)) from 9 + 41 × 0.5 = 29.5. Horizontal track y 89 to 95, x 9 to 180; thumb from 9.
  TextPaneState state;
  state.max_scroll_x = 1000;
  state.max_scroll_y = 1000;
  state.scroll_y = 500;
  const PaneScrollbars bars = text_pane_scrollbars(state, 200, 100, 1.5F);
  ASSERT_TRUE(bars.vertical && bars.horizontal);
  ASSERT_EQ(bars.vertical->track, (ScrollSpan{9, 189, 6, 71}));
  ASSERT_EQ(bars.vertical->thumb, (ScrollSpan{29.5F, 189, 6, 30}));
  ASSERT_EQ(bars.horizontal->track, (ScrollSpan{9, 89, 6, 171}));
  struct Case {
    const char* name;
    float x, y;
    std::optional<ThumbGrab> grab;
  };
  const Case cases[] = {
      {"on the vertical thumb", 191, 35, ThumbGrab{kDraggingVerticalThumb, 5.5F}},
      {"vertical track away from the thumb", 191, 75, ThumbGrab{kDraggingVerticalThumb, 15}},
      {"slop left of the vertical track", 183, 35, ThumbGrab{kDraggingVerticalThumb, 5.5F}},
      {"just past the slop on the left", 182.9F, 35, std::nullopt},
      {"last of the slop on the right", 200.9F, 35, ThumbGrab{kDraggingVerticalThumb, 5.5F}},
      {"right edge of the slop", 201, 35, std::nullopt},
      {"above the vertical track", 191, 8.9F, std::nullopt},
      {"below the vertical track", 191, 80, std::nullopt},
      {"on the horizontal thumb", 20, 92, ThumbGrab{kDraggingHorizontalThumb, 11}},
      {"horizontal track past its thumb", 150, 84, ThumbGrab{kDraggingHorizontalThumb, 15}},
      {"above the horizontal slop", 150, 82.9F, std::nullopt},
      {"the corner belongs to neither", 192, 92, std::nullopt},
      {"the middle of the pane", 100, 50, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grab_scroll_thumb(bars, c.x, c.y, 6.0F), c.grab);
  }
}

TEST_F(TextPane, ASlopAlongTheBarWidensTheTrackPastItsEnds) {
  // 200 × 100 at s 1.5 without a horizontal bar: the vertical track from y 9 to 91, its thumb in
  // the middle.
  TextPaneState state;
  state.max_scroll_y = 1000;
  state.scroll_y = 500;
  const PaneScrollbars bars = text_pane_scrollbars(state, 200, 100, 1.5F);
  ASSERT_TRUE(bars.vertical);
  ASSERT_EQ(bars.vertical->track, (ScrollSpan{9, 189, 6, 82}));
  const ThumbGrab middle{kDraggingVerticalThumb, bars.vertical->thumb.length / 2};
  EXPECT_EQ(grab_scroll_thumb(bars, 191, 3, 6.0F, 6.0F), middle);
  EXPECT_EQ(grab_scroll_thumb(bars, 191, 96.9F, 6.0F, 6.0F), middle);
  EXPECT_EQ(grab_scroll_thumb(bars, 191, 2.9F, 6.0F, 6.0F), std::nullopt);
  EXPECT_EQ(grab_scroll_thumb(bars, 191, 97, 6.0F, 6.0F), std::nullopt);
  EXPECT_EQ(grab_scroll_thumb(bars, 191, 3, 6.0F), std::nullopt) << "no slop along by default";
}

TEST_F(TextPane, ADragPutsTheHeldPointUnderThePointerWithinTheRange) {
  // Track from 6 for 88, thumb 20 long: 68 pixels of travel over a range of 340.
  const PaneScrollbar bar{ScrollSpan{6, 0, 4, 88}, ScrollSpan{6, 0, 4, 20}};
  struct Case {
    float pointer, grab, range, scroll;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{16, 10, 340, 0}, Case{50, 10, 340, 170}, Case{84, 10, 340, 340}, Case{300, 10, 340, 340},
                       Case{0, 10, 340, 0}, Case{nan, 10, 340, 0}}) {
    SCOPED_TRACE(c.pointer);
    EXPECT_FLOAT_EQ(dragged_scroll(bar, c.pointer, c.grab, c.range), c.scroll);
  }
  // A thumb as long as its track still moves the content, a pixel at a time.
  const PaneScrollbar full{ScrollSpan{6, 0, 4, 88}, ScrollSpan{6, 0, 4, 88}};
  EXPECT_FLOAT_EQ(dragged_scroll(full, 6.5F, 0, 2), 1.0F);
}

TEST_F(TextPane, TheDraggedThumbIsDarker) {
  // Red at 0.75 over white leaves 64 of green and blue, at 0.45 140.
  struct Case {
    std::uint8_t dragging;
    std::uint8_t horizontal;
    std::uint8_t vertical;
  };
  for (const Case c : {Case{kDraggingHorizontalThumb, 64, 140}, Case{kDraggingVerticalThumb, 140, 64},
                       Case{kDraggingNoThumb, 140, 140}}) {
    SCOPED_TRACE(int{c.dragging});
    TextPaneState state;
    state.max_scroll_x = 100;
    state.max_scroll_y = 300;
    state.dragging_thumb = c.dragging;
    const Pixmap pane = paint(state, 200, 100);
    // Vertical thumb: x 193 to 197, y 6 to 26.25; horizontal: x 6 to 126.7, y 93 to 97.
    for (std::uint32_t x = 193; x < 197; ++x) {
      EXPECT_TRUE(near(pane.pixel(x, 16), Rgba8{255, c.vertical, c.vertical, 255}, 2)) << x;
    }
    for (std::uint32_t y = 93; y < 97; ++y) {
      EXPECT_TRUE(near(pane.pixel(66, y), Rgba8{255, c.horizontal, c.horizontal, 255}, 2)) << y;
    }
    for (const auto& [x, y] : {std::pair{192U, 16U}, {197U, 16U}, {66U, 92U}, {66U, 97U}}) {
      EXPECT_EQ(pane.pixel(x, y), (Rgba8{255, 255, 255, 255})) << x << "," << y;
    }
  }
}

// Red where the placeholder covers the white surface: green and blue fall, red stays.
double placeholder_ink(Rgba8 p) { return p.r > 200 && p.g == p.b ? taken(p.g) : 0.0; }

bool shows_placeholder(const Pixmap& pane) {
  for (std::uint32_t y = 2; y + 2 < pane.height(); ++y) {
    for (std::uint32_t x = 2; x + 2 < pane.width(); ++x) {
      if (placeholder_ink(pane.pixel(x, y)) > 0.5) return true;
    }
  }
  return false;
}

TEST_F(TextPane, ThePlaceholderShowsOnlyWhileNoLineHasVisibleText) {
  const auto line = [](std::string text) { return TextBlockLine{std::move(text), 12, 12, 100, 20, false}; };
  struct Case {
    const char* name;
    std::optional<TextBlockLayout> layout;
    bool shown;
  };
  const Case cases[] = {
      {"no layout", std::nullopt, true},
      {"no lines", horizontal_layout({}), true},
      {"an empty line", horizontal_layout({line("")}), true},
      {"white space only", horizontal_layout({line(" \t "), line("\u3000"), line("")}), true},
      {"one letter", horizontal_layout({line(""), line(" a ")}), false},
      {"one Chinese character", horizontal_layout({line("\u4F60")}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPaneState state;
    state.placeholder = "\u4F60\u597D";
    state.layout = c.layout;
    EXPECT_EQ(shows_placeholder(paint(state, 200, 60)), c.shown);
    state.placeholder.clear();
    EXPECT_FALSE(shows_placeholder(paint(state, 200, 60)));
  }
}

TEST_F(TextPane, ThePlaceholderIsElevenPixelsHighCentredInABoxInsetTwelve) {
  TextPaneState state;
  state.placeholder = "\u4F60\u597D";
  const Pixmap pane = paint(state, 200, 60);
  // Two 11-pixel characters, each 9.9 × 7.7 of ink, centred at x 100 on the baseline
  // round(30 + 0.35 × 11) = 34.
  double area = 0;
  double x_sum = 0;
  double y_sum = 0;
  for (std::uint32_t y = 2; y < 58; ++y) {
    for (std::uint32_t x = 2; x < 198; ++x) {
      const double ink = placeholder_ink(pane.pixel(x, y));
      area += ink;
      x_sum += ink * (x + 0.5);
      y_sum += ink * (y + 0.5);
    }
  }
  EXPECT_NEAR(area, 2 * 9.9 * 7.7, 2.0);
  EXPECT_NEAR(x_sum / area, 100.0, 0.1);
  EXPECT_NEAR(y_sum / area, 34 - 7.7 / 2, 0.1);

  // Eighteen characters are 198 wide: fifteen and "…" fit the 176 between the insets.
  state.placeholder.clear();
  for (int i = 0; i < 6; ++i) state.placeholder += "\u4F60\u597D\u4E16";
  const auto ink = testdata::ink_bounds(
      paint(state, 200, 60), [](Rgba8 p) { return placeholder_ink(p) > 0.5; }, {2, 2, 198, 58});
  ASSERT_TRUE(ink);
  EXPECT_GE(ink->left, 12U);
  EXPECT_LE(ink->right, 188U);
  EXPECT_LE(ink->left, 17U);  // centred, not started at the inset
  EXPECT_GE(ink->right, 183U);
}

TEST_F(TextPane, SelectAllFillsEveryLineBoxInsideTheBorder) {
  // Three lines of 20 from y 12, scrolled by 20: the first shows from the top, the last is cut by
  // the pane's bottom.
  TextPaneState state;
  state.layout = horizontal_layout({{"\u4F60", 12, 12, 100, 20, false},
                                    {"\u4F60", 12, 32, 100, 20, false},
                                    {"\u4F60", 12, 52, 100, 20, false}});
  state.scroll_y = 20;
  state.max_scroll_y = 22;
  const Rgba8 selected{199, 199, 255, 255};  // accent at 0.22 over white
  const Rgba8 white{255, 255, 255, 255};
  const Rgba8 border{0, 255, 0, 255};
  struct Probe {
    std::uint32_t x, y;
    Rgba8 selected, plain;
  };
  const Probe probes[] = {
      {80, 3, selected, white},  {80, 20, selected, white}, {80, 45, selected, white},
      {150, 20, white, white},   // beside the line boxes
      {80, 0, border, border},   // the clip keeps the selection off the border
      {80, 49, border, border},
  };
  for (const bool select_all : {false, true}) {
    state.select_all = select_all;
    const Pixmap pane = paint(state, 200, 50);
    for (const Probe& p : probes) {
      EXPECT_TRUE(near(pane.pixel(p.x, p.y), select_all ? p.selected : p.plain, 1))
          << p.x << "," << p.y << (select_all ? " selected" : "");
    }
  }
}

TEST_F(TextPane, TextIsClippedInsideTheBorder) {
  TextPaneState with_text;
  with_text.layout = horizontal_layout({{"\u4F60\u4F60\u4F60\u4F60\u4F60\u4F60", -10, 28, 90, 20, false}}, 20);
  const Pixmap plain = paint({}, 60, 40);
  const Pixmap written = paint(with_text, 60, 40);
  // The characters reach past the left, right and bottom edges, yet the outermost pixels there
  // are as without them.
  for (std::uint32_t x = 0; x < 60; ++x) EXPECT_EQ(written.pixel(x, 39), plain.pixel(x, 39)) << x;
  for (std::uint32_t y = 0; y < 40; ++y) {
    EXPECT_EQ(written.pixel(0, y), plain.pixel(0, y)) << y;
    EXPECT_EQ(written.pixel(59, y), plain.pixel(59, y)) << y;
  }
  EXPECT_TRUE(near(written.pixel(15, 38), Rgba8{0, 0, 0, 255}, 1));  // inside the clip the text shows
}

}  // namespace
}  // namespace tavn
