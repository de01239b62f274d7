// SPDX-License-Identifier: Apache-2.0
// The page list's keys, clicks, wheel and thumb drag through its procedure, on a record of rows.
#include <gtest/gtest.h>

#include <optional>

#include "batch_panes_fixture.h"

namespace tavn {
namespace {

using testdata::kListHeight;
using testdata::kListWidth;

// Sends key, mouse and private messages to the list with to_list and reads their effect from
// window_, the record that the procedure and the test share. A test fills the record with
// set_rows, plants a starting selection, scroll or hover where one is needed, sends the message,
// then compares the fields and, where it matters, the answer. Rows are 42 pixels high, so row n
// starts at 42n minus list_scroll, and the expected numbers follow from that. The last test takes
// the record away to show what the procedure answers without it.
class PageList : public testdata::BatchPanesTest {};

// A page is the number of whole rows in the viewport, at least one, and the target is kept between
// row 0 and the last row. 420 / 42 steps by 10, which on 3 rows ends at row 2; 2.9 rows step by 2;
// 30 / 42 holds no whole row and still steps by 1.
TEST_F(PageList, KeysMoveTheSelectionByRowsAndPagesWithinTheList) {
  struct Case {
    const char* name;
    std::size_t rows;
    float viewport;  // list height in pixels; rows are 42 high
    std::optional<std::uint64_t> from;
    std::uint32_t key;
    std::uint64_t to;
  };
  const Case cases[] = {
      {"page down on 3 rows with room for 10", 3, 420, 0, kVkPageDown, 2},
      {"page up from row 1", 3, 420, 1, kVkPageUp, 0},
      {"page down by a whole viewport", 30, 420, 0, kVkPageDown, 10},
      {"page up by a whole viewport", 30, 420, 25, kVkPageUp, 15},
      {"a viewport of part of a row pages by one", 30, 30, 4, kVkPageDown, 5},
      {"a viewport of 2.9 rows pages by two", 30, 2.9F * 42, 4, kVkPageDown, 6},
      {"end", 30, 420, 3, kVkEnd, 29},
      {"home", 30, 420, 17, kVkHome, 0},
      {"up at the top stays", 30, 420, 0, kVkUp, 0},
      {"up", 30, 420, 5, kVkUp, 4},
      {"down at the bottom stays", 30, 420, 29, kVkDown, 29},
      {"down without a selection counts from row 0", 30, 420, std::nullopt, kVkDown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_rows(c.rows);
    // Paging measures the layout in the record, so changing this height is enough; the window
    // itself is not resized.
    window_.layout.list_rect.height = c.viewport;
    window_.selection = c.from;
    EXPECT_EQ(to_list(kWmKeyDown, c.key), 0);
    EXPECT_EQ(window_.selection, c.to);
  }
}

TEST_F(PageList, SidewaysKeysAndKeysWithoutRowsLeaveTheSelection) {
  set_rows(5);
  window_.selection = 2;
  for (const std::uint32_t key : {kVkLeft, kVkRight, std::uint32_t{'A'}}) {
    (void)to_list(kWmKeyDown, key);
    EXPECT_EQ(window_.selection, 2u) << key;
  }
  // Without rows there is no last row for End to go to: count minus one would wrap in unsigned
  // arithmetic. The selection has to stay empty, yet the key is still answered with 0.
  set_rows(0);
  window_.selection.reset();
  EXPECT_EQ(to_list(kWmKeyDown, kVkEnd), 0);
  EXPECT_EQ(window_.selection, std::nullopt);
}

TEST_F(PageList, ASelectedRowIsScrolledIntoViewAsLittleAsItTakes) {
  set_rows(30);
  (void)to_list(kWmKeyDown, kVkEnd);
  EXPECT_FLOAT_EQ(window_.list_scroll, 30 * 42 - kListHeight) << "the last row's bottom at the list's";
  // Written straight into the record, this leaves the scroll at 840. Up then selects row 2, which
  // lies above the visible part, so the scroll drops to 84; row 3, at 126 to 168, already fits in
  // 84 to 504.
  window_.selection = 3;
  (void)to_list(kWmKeyDown, kVkUp);  // row 2: its top at the list's
  EXPECT_FLOAT_EQ(window_.list_scroll, 2 * 42);
  (void)to_list(kWmKeyDown, kVkDown);  // row 3 is in view already
  EXPECT_FLOAT_EQ(window_.list_scroll, 2 * 42);
}

TEST_F(PageList, AClickSelectsTheRowUnderItAndNothingBelowTheLastRow) {
  set_rows(3);
  window_.list_scroll = 0;
  // y 125 is the last pixel of row 2, which starts at 84.
  EXPECT_EQ(to_list(kWmLButtonDown, 0, point(200, 2 * 42 + 41)), 0);
  EXPECT_EQ(window_.selection, 2u);
  EXPECT_EQ(get_focus(), list_) << "the click takes the focus";

  // Starting from a row other than 0 exposes a wrong hit: −1 / 42 cut toward zero would give row
  // 0.
  window_.selection = 1;
  (void)to_list(kWmLButtonDown, 0, point(200, 3 * 42));  // just below the last row
  (void)to_list(kWmLButtonDown, 0, point(200, kListHeight + 5));
  (void)to_list(kWmLButtonDown, 0, point(200, -1));
  EXPECT_EQ(window_.selection, 1u);
  EXPECT_EQ(window_.preview_key, std::nullopt) << "no row was selected, so no preview was asked for";
}

TEST_F(PageList, AClickInTheCheckboxZoneOfAnUnselectedRowSelectsItAtOnce) {
  // The flip itself is the include toggle's, tested with it; here the same click selects.
  set_rows(4);
  window_.selection = 0;
  (void)to_list(kWmLButtonDown, 0, point(35, 42 + 10));
  EXPECT_EQ(window_.selection, 1u);
  EXPECT_EQ(window_.preview_key, std::nullopt) << "no batch handle: the preview could not be asked";
}

TEST_F(PageList, AClickCountsTheScrolledRows) {
  set_rows(30);
  window_.list_scroll = 100;  // row 2 from y 84 − 100 = −16
  (void)to_list(kWmLButtonDown, 0, point(100, 30));
  // (30 + 100) / 42 is 3.09, so the point lies in row 3.
  EXPECT_EQ(window_.selection, 3u);
}

TEST_F(PageList, AWheelNotchScrollsThreeRowsAndStopsAtBothEnds) {
  set_rows(30);  // 1260 high in 420: at most 840
  (void)to_list(kWmMouseWheel, wheel_notches(-1));
  EXPECT_FLOAT_EQ(window_.list_scroll, 3 * 42);
  (void)to_list(kWmMouseWheel, wheel_notches(1));
  (void)to_list(kWmMouseWheel, wheel_notches(1));
  EXPECT_FLOAT_EQ(window_.list_scroll, 0) << "stops at the top";
  // Ten notches ask for 1260 pixels; the seventh would already reach 882, so it and the later ones
  // must end at 840.
  for (int i = 0; i < 10; ++i) (void)to_list(kWmMouseWheel, wheel_notches(-1));
  EXPECT_FLOAT_EQ(window_.list_scroll, 840) << "stops at the bottom";

  set_rows(5);  // they fit: nothing to scroll
  window_.list_scroll = 0;
  (void)to_list(kWmMouseWheel, wheel_notches(-1));
  EXPECT_FLOAT_EQ(window_.list_scroll, 0);
}

TEST_F(PageList, AThumbDragReleasedOutsideEndsWhenTheCaptureIsLost) {
  set_rows(30);
  (void)to_list(kWmLButtonDown, 0, point(kListWidth - 14, 50));
  EXPECT_TRUE(window_.list_dragging);
  EXPECT_EQ(get_capture(), list_);
  EXPECT_EQ(window_.selection, std::nullopt) << "a press on the scrollbar strip selects nothing";
  // The button goes up over another window: the list still gets it, and gives the capture up.
  (void)to_list(kWmLButtonUp, 0, point(kListWidth + 200, 600));
  EXPECT_FALSE(window_.list_dragging);
  EXPECT_EQ(get_capture(), std::nullopt);

  (void)to_list(kWmLButtonDown, 0, point(kListWidth - 1, 50));
  // Without a running drag the check after the capture change would pass without proving anything.
  ASSERT_TRUE(window_.list_dragging);
  (void)set_capture(pane_);  // another window takes the mouse
  // No button-up arrives in this case, so the loss of the capture alone has to end the drag.
  EXPECT_FALSE(window_.list_dragging);
}

TEST_F(PageList, RowsThatFitHaveNoScrollbarStrip) {
  set_rows(5);
  (void)to_list(kWmLButtonDown, 0, point(kListWidth - 5, 50));
  EXPECT_FALSE(window_.list_dragging);
  // Five rows take 210 of 420 pixels, so the right edge belongs to the rows and y 50 hits row 1.
  EXPECT_EQ(window_.selection, 1u);
}

TEST_F(PageList, ThePrivateMessagesCountAndSelectRows) {
  set_rows(7);
  EXPECT_EQ(to_list(kBatchRowCountMessage), 7);
  EXPECT_EQ(to_list(kBatchSelectRowMessage, 4), 0);
  EXPECT_EQ(window_.selection, 4u);
  (void)to_list(kBatchSelectRowMessage, 7);
  // Valid rows are 0 to 6. Unlike the keys, which stop at the last row, this message clears the
  // selection when its row is out of range.
  EXPECT_EQ(window_.selection, std::nullopt) << "past the rows selects nothing";
}

TEST_F(PageList, LeavingTheListForgetsTheHoveredRow) {
  set_rows(3);
  window_.hover_row = 1;
  (void)to_list(kWmMouseLeave);
  EXPECT_EQ(window_.hover_row, std::nullopt);
}

TEST_F(PageList, KeysAndDialogCodesAreTheLists) {
  // A dialog asks a control with this message which keys it wants to handle itself. The nonzero
  // answer to the erase message below tells the system that the background needs no further
  // erasing.
  EXPECT_EQ(to_list(kWmGetDlgCode), 0x81);
  EXPECT_EQ(to_list(kWmEraseBkgnd), 1);
}

TEST_F(PageList, WithoutTheRecordTheDefaultProcedureAnswers) {
  set_rows(3);
  store_batch_ocr_record(window_.hwnd, nullptr);
  // The three rows are still in window_, so 0 shows that the count is read through the stored
  // pointer.
  EXPECT_EQ(to_list(kBatchRowCountMessage), 0);
  EXPECT_EQ(to_list(kWmGetDlgCode), 0);
  (void)to_list(kWmKeyDown, kVkEnd);
  EXPECT_EQ(window_.selection, std::nullopt);
  store_batch_ocr_record(window_.hwnd, &window_);
}

}  // namespace
}  // namespace tavn
