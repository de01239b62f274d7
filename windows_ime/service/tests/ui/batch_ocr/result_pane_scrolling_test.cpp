// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane_scrolling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "result_pane_fixture.h"

namespace tavn {
namespace {

// Checks the geometry of the pane's scrollbars and the two ways of moving its scroll position: to
// a given value, and by dragging a thumb. Tests write bounds, scroll, DPI and drag state straight
// into the record's window, then call the function and compare. The bar sizes are computed anew
// from those fields and the pane's client size, so a resize or a change of DPI needs no further
// step. Dragging relies on the same geometry, which is why its cases repeat the track and thumb
// lengths worked out for the bars.
class ResultPaneScrolling : public testdata::GeneratedFontStore {
 protected:
  testdata::ResultPaneRecord pane_{store_, 200, 100};
  // Refers into pane_ and therefore has to be declared after it, since members are initialised in
  // the order of declaration.
  BatchOcrWindow& window_ = pane_.window;
};

// Lengths such as 182 × 200 / 250 are not exact in a float, so a thousandth of a pixel is allowed.
void expect_span(const ScrollSpan& actual, const ScrollSpan& expected) {
  EXPECT_NEAR(actual.start, expected.start, 1e-3);
  EXPECT_NEAR(actual.cross, expected.cross, 1e-3);
  EXPECT_NEAR(actual.thickness, expected.thickness, 1e-3);
  EXPECT_NEAR(actual.length, expected.length, 1e-3);
}

// Both bars may be missing, which is a match. The early return then keeps the empty optionals from
// being read.
void expect_bar(const std::optional<PaneScrollbar>& actual, const std::optional<PaneScrollbar>& expected) {
  ASSERT_EQ(actual.has_value(), expected.has_value());
  if (!actual) return;
  SCOPED_TRACE("track");
  expect_span(actual->track, expected->track);
  SCOPED_TRACE("thumb");
  expect_span(actual->thumb, expected->thumb);
}

// A thumb is to its track as the pane is to the pane plus its bound. For 100 high with a bound of
// 300 the track is 100 − 2 × 6 = 88 and the thumb 88 × 100 / 400 = 22. Halfway through, it has
// moved by half of the 66 left over, which is 33. Where both axes can scroll, each track loses
// another 3 + 4 = 7 for the corner, even if the other bar is missing because the pane has no
// height or width.
TEST_F(ResultPaneScrolling, TheBarsFollowThePanesClientRectangleAndDpi) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::uint32_t dpi;
    ScrollPair scroll, max;
    // An empty optional means that no bar is expected on that axis.
    std::optional<PaneScrollbar> vertical, horizontal;
  };
  // At 96 DPI bars are 4 thick, 3 from the edge, 6 from the track's ends, thumbs at least 20 long.
  const Case cases[] = {
      {"nothing to scroll", 200, 100, 96, {}, {}, {}, {}},
      {"vertical, at the top", 200, 100, 96, {0, 0}, {0, 300},
       PaneScrollbar{{6, 193, 4, 88}, {6, 193, 4, 22}}, {}},
      {"vertical, halfway", 200, 100, 96, {0, 150}, {0, 300},
       PaneScrollbar{{6, 193, 4, 88}, {6 + 33, 193, 4, 22}}, {}},
      {"a bound of half a pixel leaves the corner free", 200, 100, 96, {}, {0.5F, 300},
       PaneScrollbar{{6, 193, 4, 88}, {6, 193, 4, 22}}, {}},
      {"horizontal at the end, 144 DPI", 200, 100, 144, {50, 0}, {50, 0}, {},
       PaneScrollbar{{9, 100 - 5 - 6, 6, 182}, {9 + 182 - 182 * 200 / 250.0F, 89, 6, 182 * 200 / 250.0F}}},
      {"both: each gives the corner 3 + 4", 200, 100, 96, {100, 300}, {100, 300},
       PaneScrollbar{{6, 193, 4, 81}, {6 + 81 - 20.25F, 193, 4, 20.25F}},
       PaneScrollbar{{6, 93, 4, 181}, {6 + 181 - 181 * 200 / 300.0F, 93, 4, 181 * 200 / 300.0F}}},
      {"no height: no vertical bar", 200, 0, 96, {}, {300, 300}, {},
       PaneScrollbar{{6, -7, 4, 181}, {6, -7, 4, 181 * 200 / 500.0F}}},
      {"no width: no horizontal bar", 0, 100, 96, {}, {300, 300}, PaneScrollbar{{6, -7, 4, 81}, {6, -7, 4, 20.25F}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane_.resize(c.width, c.height);
    window_.dpi = c.dpi;
    window_.result_scroll = c.scroll;
    window_.result_scroll_max = c.max;
    const PaneScrollbars bars = result_scrollbar_metrics(window_);
    {
      SCOPED_TRACE("vertical");
      expect_bar(bars.vertical, c.vertical);
    }
    {
      SCOPED_TRACE("horizontal");
      expect_bar(bars.horizontal, c.horizontal);
    }
  }
}

TEST_F(ResultPaneScrolling, WithBothBarsNeitherTrackReachesTheOther) {
  pane_.resize(300, 200);
  window_.result_scroll_max = {500, 500};
  for (const std::uint32_t dpi : {96U, 120U, 144U, 192U}) {
    SCOPED_TRACE(dpi);
    window_.dpi = dpi;
    const PaneScrollbars bars = result_scrollbar_metrics(window_);
    ASSERT_TRUE(bars.vertical && bars.horizontal);
    EXPECT_LE(bars.vertical->track.start + bars.vertical->track.length, bars.horizontal->track.cross);
    EXPECT_LE(bars.horizontal->track.start + bars.horizontal->track.length, bars.vertical->track.cross);
    // And each is shortened by no more than that corner: it ends as far short of the other bar
    // as it starts from the pane's edge.
    const float inset = std::round(6.0F * batch_ocr_scale(dpi));
    EXPECT_FLOAT_EQ(bars.vertical->track.start + bars.vertical->track.length + inset, bars.horizontal->track.cross);
    EXPECT_FLOAT_EQ(bars.horizontal->track.start + bars.horizontal->track.length + inset, bars.vertical->track.cross);
  }
}

// With a bound of a million the proportional thumb would be far less than a pixel long, so the
// minimum of 20 DIP decides. A shorter track limits it again: at 144 DPI a height of 40 leaves 22,
// less than the minimum of 30.
TEST_F(ResultPaneScrolling, AThumbIsNeverShorterThanTwentyDipUnlessItsTrackIs) {
  struct Case {
    std::uint32_t dpi;
    std::int32_t height;
    float length;
  };
  const Case cases[] = {
      {96, 400, 20}, {120, 400, 25}, {144, 400, 30}, {192, 400, 40},
      {96, 30, 30 - 12},       // the track itself is 18 long
      {144, 40, 40 - 2 * 9},  // 22, under the 30 of the shortest thumb
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, height " + std::to_string(c.height));
    pane_.resize(50, c.height);
    window_.dpi = c.dpi;
    window_.result_scroll_max = {0, 1e6F};
    const PaneScrollbars bars = result_scrollbar_metrics(window_);
    ASSERT_TRUE(bars.vertical);
    EXPECT_FLOAT_EQ(bars.vertical->thumb.length, c.length);
  }
}

// The bars are measured from the pane's window, so without one there are none, whatever the
// bounds. The pane may be listed without a window or not be listed at all.
TEST_F(ResultPaneScrolling, APaneWithoutItsWindowHasNoBars) {
  window_.result_scroll_max = {300, 300};
  window_.children = {{kBatchResultPaneId, std::nullopt}};
  EXPECT_EQ(result_scrollbar_metrics(window_), PaneScrollbars{});
  window_.children.clear();
  EXPECT_EQ(result_scrollbar_metrics(window_), PaneScrollbars{});
}

// A value that is not a number becomes 0. It needs care because comparisons with it are false, so
// std::clamp would return it unchanged. The other axis keeps its value in every case.
TEST_F(ResultPaneScrolling, ScrollingToAValueKeepsWithinTheAxisBounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::uint8_t axis;
    float value;
    ScrollPair scroll;
  };
  // Bounds 40 across, 300 down; the scroll starts at (10, 20).
  const Case cases[] = {
      {"down, within", kDraggingVerticalThumb, 125.5F, {10, 125.5F}},
      {"down, past the end", kDraggingVerticalThumb, 301, {10, 300}},
      {"down, before the start", kDraggingVerticalThumb, -5, {10, 0}},
      {"down, not a number", kDraggingVerticalThumb, nan, {10, 0}},
      {"across, within", kDraggingHorizontalThumb, 39, {39, 20}},
      {"across, past the end", kDraggingHorizontalThumb, 1e9F, {40, 20}},
      {"across, not a number", kDraggingHorizontalThumb, nan, {0, 20}},
      {"no axis", kDraggingNoThumb, 30, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.result_scroll = {10, 20};
    window_.result_scroll_max = {40, 300};
    batch_ocr_scroll_to(window_, c.axis, c.value);
    EXPECT_EQ(window_.result_scroll, c.scroll);
  }
}

TEST_F(ResultPaneScrolling, ScrollingRepaintsThePaneWithoutErasingIt) {
  // Empties the queue, so that the paint message found later comes from the scroll. On Windows a
  // paint message keeps coming back until the window is validated, so it is answered with
  // begin_paint and end_paint, or the loop would not end.
  const auto drain = [&] {
    WindowMessage m;
    while (peek_message(m, true)) {
      if (m.message == kWmPaint) end_paint(m.window, begin_paint(m.window));
    }
  };
  window_.result_scroll_max = {40, 300};
  drain();
  batch_ocr_scroll_to(window_, kDraggingVerticalThumb, 50);
  WindowMessage message;
  // Looks at the message without removing it; the begin_paint below is what settles the repaint.
  ASSERT_TRUE(peek_message(message, false));
  EXPECT_EQ(message.window, pane_.pane);
  EXPECT_EQ(message.message, kWmPaint);
  const PaintStruct paint = begin_paint(pane_.pane);
  EXPECT_FALSE(paint.erase);
  // The whole client area is repainted, not just a strip or the bar.
  EXPECT_EQ(paint.paint, (WindowRect{0, 0, 200, 100}));
  end_paint(pane_.pane, paint);
  // Invalidated with erasing, the same pane reports it.
  ASSERT_TRUE(invalidate_rect(pane_.pane, std::nullopt, true));
  const PaintStruct erased = begin_paint(pane_.pane);
  EXPECT_TRUE(erased.erase);
  end_paint(pane_.pane, erased);
}

// The thumb's start is the pointer less the grab of 5, and its way along the free part of the
// track sets the scroll. For a quarter down the pointer is at 6 + 5 + 60.75 / 4 = 26.19, which
// gives 300 / 4 = 75. The pointer's other coordinate is ignored, and the other axis keeps its 7 or
// 11.
TEST_F(ResultPaneScrolling, ADraggedThumbFollowsTheMouseAndPinsAtTheTrackEnds) {
  struct Case {
    const char* name;
    std::uint8_t axis;
    float x, y;
    ScrollPair scroll;
  };
  // 200 × 100 with bounds (100, 300): the vertical track runs 6 … 87 with a thumb of 20.25, the
  // horizontal one 6 … 187 with a thumb of 120.67; the thumb was taken 5 pixels below its start.
  const float vertical_travel = 81 - 20.25F;
  const float horizontal_travel = 181 - 181 * 200 / 300.0F;
  const Case cases[] = {
      {"down, a quarter", kDraggingVerticalThumb, 0, 6 + 5 + vertical_travel / 4, {7, 75}},
      {"down, the thumb's start at the track's", kDraggingVerticalThumb, 999, 11, {7, 0}},
      {"down, far above the track", kDraggingVerticalThumb, 0, -1000, {7, 0}},
      {"down, far below the track", kDraggingVerticalThumb, 0, 1000, {7, 300}},
      {"across, halfway", kDraggingHorizontalThumb, 6 + 5 + horizontal_travel / 2, 999, {50, 11}},
      {"across, far left", kDraggingHorizontalThumb, -1000, 0, {0, 11}},
      {"across, far right", kDraggingHorizontalThumb, 1000, 0, {100, 11}},
      {"no drag", kDraggingNoThumb, 1000, 1000, {7, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.result_scroll = {7, 11};
    window_.result_scroll_max = {100, 300};
    // The drag is set by hand instead of through a press, so the grab is a known number.
    window_.result_drag = c.axis;
    window_.result_drag_grab = 5;
    drag_result_scrollbar(window_, c.x, c.y);
    EXPECT_NEAR(window_.result_scroll.x, c.scroll.x, 1e-3);
    EXPECT_NEAR(window_.result_scroll.y, c.scroll.y, 1e-3);
  }
}

// Half a pixel of range gives no bar, so there is no track to measure the pointer against, and the
// scroll stays as it is even though a horizontal drag is set.
TEST_F(ResultPaneScrolling, ADragOnAnAxisWithoutABarChangesNothing) {
  window_.result_scroll = {0, 11};
  window_.result_scroll_max = {0.5F, 300};  // no horizontal bar
  window_.result_drag = kDraggingHorizontalThumb;
  drag_result_scrollbar(window_, 150, 0);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 11}));
}

// The thumb's minimum of 20 is cut to the track's 18, which leaves no travel. Counting it as one
// pixel avoids a division by zero: the pointer is 6.25 − 6 = 0.25 past the start, and a quarter of
// 1000 is 250.
TEST_F(ResultPaneScrolling, AThumbAsLongAsItsTrackMovesByOnePixelAPixel) {
  // 30 high at 96 DPI: track 18, thumb 18, so the travel counts as a pixel.
  pane_.resize(50, 30);
  window_.result_scroll_max = {0, 1000};
  window_.result_drag = kDraggingVerticalThumb;
  window_.result_drag_grab = 0;
  drag_result_scrollbar(window_, 0, 6.25F);
  EXPECT_FLOAT_EQ(window_.result_scroll.y, 250);
}

}  // namespace
}  // namespace tavn
