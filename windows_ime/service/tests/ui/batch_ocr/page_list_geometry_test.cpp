// SPDX-License-Identifier: Apache-2.0
// The page list's scrollbar, thumb drag and row hit test, against the list's laid-out size.
#include <gtest/gtest.h>

#include "batch_ocr_window_fixture.h"
#include "ui/batch_ocr/page_list_painting.h"

namespace tavn {
namespace {

class PageListGeometry : public testdata::BatchOcrWindowTest {
 protected:
  // A list of height pixels at the dpi, holding count rows.
  void list(float height, std::size_t count, std::uint32_t dpi = 96) {
    window_.dpi = dpi;
    window_.layout.list_rect = {16, 96, 300, height};
    set_rows(count);
  }
};

TEST_F(PageListGeometry, ThumbSpansTheTrackByTheShareOfRowsInView) {
  // 20 rows of 42 in a 420-pixel list: half of them in view.
  list(420, 20);
  const PageListScrollbar top = page_list_scrollbar(window_);
  EXPECT_EQ(top.track, (PixelBox{293, 4, 4, 412}));
  EXPECT_FLOAT_EQ(top.thumb.x, 293);
  EXPECT_FLOAT_EQ(top.thumb.width, 4);
  EXPECT_FLOAT_EQ(top.thumb.height, 420.0F * 412.0F / 840.0F);
  EXPECT_FLOAT_EQ(top.thumb.y, 4);
  // At the end the thumb's foot meets the track's.
  window_.list_scroll = 420;
  const PageListScrollbar end = page_list_scrollbar(window_);
  EXPECT_FLOAT_EQ(end.thumb.y + end.thumb.height, end.track.y + end.track.height);
}

TEST_F(PageListGeometry, ThumbNeverShorterThan28DipNorLongerThanTheTrack) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    SCOPED_TRACE(dpi);
    const float s = batch_ocr_scale(dpi);
    list(400 * s, 10000, dpi);
    EXPECT_FLOAT_EQ(page_list_scrollbar(window_).thumb.height, 28 * s);
    list(400 * s, 0, dpi);
    EXPECT_FLOAT_EQ(page_list_scrollbar(window_).thumb.height, 392 * s);
  }
}

TEST_F(PageListGeometry, DraggingFollowsTheGrabAndStopsAtBothEnds) {
  list(420, 20);
  const PageListScrollbar bar = page_list_scrollbar(window_);
  const float travel = bar.track.height - bar.thumb.height;
  window_.list_drag_grab = 10;
  drag_page_list_thumb(window_, 200);
  EXPECT_FLOAT_EQ(window_.list_scroll, 0) << "no drag, no scroll";

  window_.list_dragging = true;
  struct Case {
    float y;
    float scroll;
  };
  for (const Case c : {Case{4 + 10 + travel / 2, 210}, Case{4 + 10, 0}, Case{-300, 0}, Case{4 + 10 + travel, 420},
                       Case{5000, 420}}) {
    SCOPED_TRACE(c.y);
    drag_page_list_thumb(window_, c.y);
    EXPECT_NEAR(window_.list_scroll, c.scroll, 1e-3);
  }
}

TEST_F(PageListGeometry, DraggingRepaintsTheList) {
  list(420, 20);
  ASSERT_TRUE(set_window_pos(child(kBatchPageListId), ZPlace::Keep, 0, 0, 300, 420, kSwpNoZOrder | kSwpNoActivate));
  WindowMessage m;
  while (peek_message(m, true)) {
    if (m.message == kWmPaint) end_paint(m.window, begin_paint(m.window));
  }
  window_.list_dragging = true;
  drag_page_list_thumb(window_, 100);
  ASSERT_TRUE(peek_message(m, false));
  EXPECT_EQ(m.window, child(kBatchPageListId));
  EXPECT_EQ(m.message, kWmPaint);
}

TEST_F(PageListGeometry, HitRowCountsRowsFromTheScrolledTop) {
  list(420, 5);
  window_.list_scroll = 30;
  struct Case {
    float y;
    bool hit;
  };
  // Row 4 (the last) spans 168..210 of the content, 138..180 of the list scrolled by 30.
  for (const Case c : {Case{0, true}, Case{179.9F, true}, Case{180, false}, Case{-0.5F, false}, Case{419, false}}) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(page_list_hit_row(window_, c.y), c.hit);
  }
  list(420, 20);
  EXPECT_TRUE(page_list_hit_row(window_, 419.9F));
  EXPECT_FALSE(page_list_hit_row(window_, 420)) << "below the list";
}

}  // namespace
}  // namespace tavn
