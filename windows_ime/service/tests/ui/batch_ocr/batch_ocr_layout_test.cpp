// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's geometry: the base rectangles at 96, 144 and 72 DPI, the widths the
// captions give the buttons, the prepare-offline button's room, the list's scroll bound, and the
// whole pixels the children are moved to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "batch_ocr_window_fixture.h"

namespace tavn {
namespace {

using testdata::BatchOcrWindowTest;

// One expected control rectangle. Its place in the vector counts as much as its id, because
// expect_layout pairs expected and actual entries by index.
struct Placed {
  std::uint64_t id;
  PixelBox rect;
};

// The expected parts of a layout that have no control id. The list and the result pane are absent,
// since expect_layout takes their rectangles from the control table instead.
struct Regions {
  PixelBox title, file_name, tab_strip, progress;
  float header_line_y, footer_line_y, divider_x;
};

// Compares a whole layout with one expected table. The size check must come first and must be an
// ASSERT: it leaves this helper before the loop can index past the shorter vector. It ends only
// the helper, so the calling test goes on with its next case.
void expect_layout(const BatchOcrLayout& layout, const std::vector<Placed>& controls, const Regions& regions) {
  ASSERT_EQ(layout.controls.size(), controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i].id);
    EXPECT_EQ(layout.controls[i].first, controls[i].id);
    EXPECT_EQ(layout.controls[i].second, controls[i].rect);
  }
  EXPECT_EQ(layout.title_rect, regions.title);
  EXPECT_EQ(layout.file_name_rect, regions.file_name);
  EXPECT_EQ(layout.tab_strip_rect, regions.tab_strip);
  EXPECT_EQ(layout.progress_rect, regions.progress);
  // The layout holds the list and pane rectangles twice, as fields and as controls, and both
  // copies must agree. The dereference relies on both ids being in the table, which the size and
  // id checks above cover.
  EXPECT_EQ(layout.list_rect, *layout_control(layout, kBatchPageListId));
  EXPECT_EQ(layout.pane_rect, *layout_control(layout, kBatchResultPaneId));
  EXPECT_FLOAT_EQ(layout.header_line_y, regions.header_line_y);
  EXPECT_FLOAT_EQ(layout.footer_line_y, regions.footer_line_y);
  EXPECT_FLOAT_EQ(layout.divider_x, regions.divider_x);
}

// 900 × 650 at scale 1, no rows, no message, no start button: footer line 592, button row 608.
const std::vector<Placed> kBase96 = {
    {kBatchCloseId, {866, 8.5F, 24, 24}},
    {kBatchChooseFilesId, {16, 56, 94, 26}},
    {kBatchStartId, {884, 56, 0, 26}},
    {kBatchLanguageId, {734, 56, 150, 26}},
    {kBatchMoveUpId, {755, 113.5F, 37, 25}},
    {kBatchMoveDownId, {800, 113.5F, 37, 25}},
    {kBatchRemoveId, {845, 113.5F, 39, 25}},
    {kBatchPrepareOfflineId, {24, 608, 96, 26}},
    {kBatchCopyAllId, {732, 608, 72, 26}},
    {kBatchExportId, {812, 608, 72, 26}},
    {kBatchPreviewTabId, {529, 152, 43, 21}},
    {kBatchResultTabId, {574, 152, 66, 21}},
    {kBatchChooseImagesId, {393, 365.25F, 114, 25}},
    {kBatchOverlayOkId, {558, 377, 92, 32}},
    {kBatchOverlayCancelId, {458, 377, 92, 32}},
    {kBatchProgressCountId, {860, 644, 24, 22}},
    {kBatchMessageLineId, {16, 608, 868, 15}},
    {kBatchPageListId, {8, 105, 252, 479}},
    {kBatchResultPaneId, {285, 187, 599, 389}},
};
// These figures follow from the control table: the progress track ends at 16 + 832 = 848, 12
// before the count at 860, and the tab strip is centred over the pane, 285 + (599 − 115) / 2 =
// 527.
const Regions kRegions96{
    {16, 0, 836, 40}, {285, 113.5F, 458, 25}, {527, 150, 115, 25}, {16, 650.5F, 832, 6}, 97, 592, 268};

// The same at 144 DPI: every length 1.5 times, footer line 563, button row 587.
const std::vector<Placed> kBase144 = {
    {kBatchCloseId, {849, 12.75F, 36, 36}},
    {kBatchChooseFilesId, {24, 84, 141, 39}},
    {kBatchStartId, {876, 84, 0, 39}},
    {kBatchLanguageId, {651, 84, 225, 39}},
    {kBatchMoveUpId, {682.5F, 170.25F, 55.5F, 37.5F}},
    {kBatchMoveDownId, {750, 170.25F, 55.5F, 37.5F}},
    {kBatchRemoveId, {817.5F, 170.25F, 58.5F, 37.5F}},
    {kBatchPrepareOfflineId, {36, 587, 144, 39}},
    {kBatchCopyAllId, {648, 587, 108, 39}},
    {kBatchExportId, {768, 587, 108, 39}},
    {kBatchPreviewTabId, {568.5F, 228, 64.5F, 31.5F}},
    {kBatchResultTabId, {636, 228, 99, 31.5F}},
    {kBatchChooseImagesId, {364.5F, 385.375F, 171, 37.5F}},
    {kBatchOverlayOkId, {612, 403, 138, 48}},
    {kBatchOverlayCancelId, {462, 403, 138, 48}},
    {kBatchProgressCountId, {840, 641, 36, 33}},
    {kBatchMessageLineId, {24, 587, 852, 22.5F}},
    {kBatchPageListId, {12, 157.5F, 378, 393.5F}},
    {kBatchResultPaneId, {427.5F, 280.5F, 448.5F, 258.5F}},
};
// The window stays 900 × 650 pixels while the lengths grow, so whatever hangs on the right or
// bottom edge is measured back from it: the right margin is 900 − 24 = 876 and the button row 650
// − 42 × 1.5 = 587. The strip is centred again: 427.5 + (448.5 − 172.5) / 2 = 565.5.
const Regions kRegions144{{24, 0, 804, 60},
                          {427.5F, 170.25F, 237, 37.5F},
                          {565.5F, 225, 172.5F, 37.5F},
                          {24, 650.75F, 798, 9},
                          145.5F,
                          563,
                          402};

// Points at the tables above rather than copying them, so that the 72 DPI row can share the ones
// for 96.
struct DpiCase {
  std::uint32_t dpi;
  const std::vector<Placed>* controls;
  const Regions* regions;
};

TEST(BatchOcrBaseLayout, EveryRectangleAt96144And72Dpi) {
  // 72 DPI counts as 96.
  for (const DpiCase& c : {DpiCase{96, &kBase96, &kRegions96}, DpiCase{144, &kBase144, &kRegions144},
                           DpiCase{72, &kBase96, &kRegions96}}) {
    SCOPED_TRACE(c.dpi);
    // The scale goes through batch_ocr_scale so that its lower bound is tested too: a plain 72 /
    // 96 would give 0.75 and miss every expected length. The start button's width is passed as 0,
    // which is why its expected rectangle is empty at the right margin.
    expect_layout(batch_ocr_base_layout(900, 650, batch_ocr_scale(c.dpi), 0, false, false), *c.controls, *c.regions);
  }
}

// What rows and a message change: the footer grows from 58 to 88 DIP with rows and by 25 more with
// a message line, whose label sits between the footer line and the button row.
struct FooterCase {
  bool rows;
  bool message;
  // Both positions are given for scale 1 in a window 650 high; the test converts them for other
  // scales.
  float footer_line_y;
  float button_y;
};

TEST(BatchOcrBaseLayout, RowsAndMessageRaiseTheFooterLine) {
  for (const float s : {1.0F, 1.5F}) {
    for (const FooterCase& c : {FooterCase{false, false, 592, 608}, FooterCase{false, true, 567, 608},
                                FooterCase{true, false, 562, 578}, FooterCase{true, true, 537, 578}}) {
      SCOPED_TRACE(testing::Message() << "s " << s << " rows " << c.rows << " message " << c.message);
      // At 1.5 the footer lengths scale about the bottom edge.
      const float footer_y = 650 - (650 - c.footer_line_y) * s;
      const float button_y = 650 - (650 - c.button_y) * s;
      // The layout takes the message flag before the rows flag, the reverse of the order in
      // FooterCase. Both are bool, so a swap would compile.
      const BatchOcrLayout layout = batch_ocr_base_layout(900, 650, s, 0, c.message, c.rows);
      EXPECT_FLOAT_EQ(layout.footer_line_y, footer_y);
      for (const std::uint64_t id : {kBatchPrepareOfflineId, kBatchCopyAllId, kBatchExportId}) {
        EXPECT_FLOAT_EQ(layout_control(layout, id)->y, button_y) << id;
      }
      // The count and the track hang below the button row and follow it up when rows appear. At
      // scale 1 without rows the count starts at 608 + 36 = 644 and, being 22 high, passes the
      // bottom edge at 650; with rows it spans 614 to 636 and fits.
      EXPECT_FLOAT_EQ(layout_control(layout, kBatchProgressCountId)->y, button_y + 36 * s);
      EXPECT_FLOAT_EQ(layout.progress_rect.y, button_y + 42.5F * s);
      EXPECT_FLOAT_EQ(layout_control(layout, kBatchMessageLineId)->y, footer_y + 16 * s);
      // The list begins at 105 and stops 8 above the footer line, hence 113; the pane begins at
      // 187 and stops 16 above it, hence 203. So whatever raises the footer line shortens both by
      // the same amount.
      EXPECT_FLOAT_EQ(layout.list_rect.height, footer_y - 113 * s);
      EXPECT_FLOAT_EQ(layout.pane_rect.height, footer_y - 203 * s);
      // The button hangs on the middle between the header line at 97 and the footer line: (97 +
      // 592) / 2 + 20.75 = 365.25. It therefore moves by only half of what the footer line moves.
      EXPECT_FLOAT_EQ(layout_control(layout, kBatchChooseImagesId)->y, (97 * s + footer_y) / 2 + 20.75F * s);
    }
  }
}

// Checks differences rather than positions, with rows in both layouts. At scale 1 the label spans
// 537 + 16 = 553 to 568, which leaves 10 above the buttons at 578.
TEST(BatchOcrBaseLayout, TheMessageLineAddsTwentyFiveDipAboveTheButtons) {
  for (const float s : {1.0F, 1.5F}) {
    const BatchOcrLayout plain = batch_ocr_base_layout(900, 650, s, 0, false, true);
    const BatchOcrLayout message = batch_ocr_base_layout(900, 650, s, 0, true, true);
    EXPECT_FLOAT_EQ(plain.footer_line_y - message.footer_line_y, 25 * s);
    EXPECT_FLOAT_EQ(plain.list_rect.height - message.list_rect.height, 25 * s);
    EXPECT_FLOAT_EQ(plain.pane_rect.height - message.pane_rect.height, 25 * s);
    const PixelBox& line = *layout_control(message, kBatchMessageLineId);
    EXPECT_LE(line.y + line.height, layout_control(message, kBatchCopyAllId)->y);
  }
}

TEST(BatchOcrBaseLayout, TheLanguageDropdownMakesRoomForTheStartButton) {
  struct Case {
    float start_width;
    float dropdown_x;
  };
  // R = 884: without a start button the dropdown ends there, else 12 DIP before the button.
  for (const Case& c : {Case{0, 734}, Case{58, 884 - 58 - 12 - 150}, Case{100, 884 - 100 - 12 - 150}}) {
    SCOPED_TRACE(c.start_width);
    const BatchOcrLayout layout = batch_ocr_base_layout(900, 650, 1, c.start_width, false, true);
    const PixelBox& dropdown = *layout_control(layout, kBatchLanguageId);
    const PixelBox& start = *layout_control(layout, kBatchStartId);
    EXPECT_FLOAT_EQ(dropdown.x, c.dropdown_x);
    // The right edge is fixed and the button grows to the left. That holds for width 0 as well,
    // where x itself is 884.
    EXPECT_FLOAT_EQ(start.x + start.width, 884);
    EXPECT_FLOAT_EQ(start.width, c.start_width);
  }
}

// The lookup answers with a pointer, null when the layout has no entry for the id. A default-made
// layout has no entries, so even a real id gives null there. Callers that dereference at once must
// know that the id is in the table.
TEST(BatchOcrBaseLayout, LayoutControlFindsOnlyControlsOfTheTable) {
  const BatchOcrLayout layout = batch_ocr_base_layout(900, 650, 1, 0, false, false);
  ASSERT_NE(layout_control(layout, kBatchExportId), nullptr);
  EXPECT_EQ(*layout_control(layout, kBatchExportId), (PixelBox{812, 608, 72, 26}));
  EXPECT_EQ(layout_control(layout, 111), nullptr);
  EXPECT_EQ(layout_control(BatchOcrLayout{}, kBatchCloseId), nullptr);
}

// Each Latin letter of the generated fonts advances half the size: 6 px at 12 DIP, 5.75 at 11.5.
class BatchOcrWindowLayout : public BatchOcrWindowTest {};

// Layout of the live window measures the captions and replaces the base widths, such as 94 for the
// choose-files button and 72 for copy and export. The rows matter here: without them, and with no
// run, the start button would have no width, and the footer buttons would stand at 608 instead of
// 578.
TEST_F(BatchOcrWindowLayout, CaptionsSizeTheButtons) {
  set_rows(3);
  layout_batch_ocr_window(window_);
  // "Start": 28 + 30; the dropdown ends 12 before it.
  EXPECT_EQ(rect(kBatchStartId), (PixelBox{884 - 58, 56, 58, 26}));
  EXPECT_FLOAT_EQ(rect(kBatchLanguageId).x, 884 - 58 - 12 - 150);
  // "Choose": 45 + 36.
  EXPECT_EQ(rect(kBatchChooseFilesId), (PixelBox{16, 56, 81, 26}));
  // "Images": 28 + 36, centred in 900.
  EXPECT_FLOAT_EQ(rect(kBatchChooseImagesId).width, 64);
  EXPECT_FLOAT_EQ(rect(kBatchChooseImagesId).x, (900 - 64) / 2.0F);
  // "Export": 36 + 24 at R − 60; "Copy": 24 + 24, 8 left of it.
  EXPECT_EQ(rect(kBatchExportId), (PixelBox{824, 578, 60, 26}));
  // Copy is placed from the measured export button, so a longer export caption also pushes copy to
  // the left: 824 − 8 − 48 = 768.
  EXPECT_EQ(rect(kBatchCopyAllId), (PixelBox{768, 578, 48, 26}));
}

// Rows or a run are each enough to show the button. The run without rows is the case that a check
// on the row count alone would miss.
TEST_F(BatchOcrWindowLayout, TheStartButtonShowsWithRowsOrWhileRunning) {
  struct Case {
    std::size_t rows;
    bool running;
    float width;
  };
  for (const Case& c : {Case{0, false, 0}, Case{0, true, 58}, Case{2, false, 58}}) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, running " << c.running);
    set_rows(c.rows);
    window_.view.running = c.running;
    layout_batch_ocr_window(window_);
    EXPECT_FLOAT_EQ(rect(kBatchStartId).width, c.width);
    // The 12 DIP gap belongs to the button and goes away with it: the dropdown's right edge is 884
    // − 58 − 12 = 814 beside a button, but 884 without one.
    EXPECT_FLOAT_EQ(rect(kBatchLanguageId).x + 150, c.width > 0 ? 884 - c.width - 12 : 884);
  }
}

// The base strip is 115 wide; the measured tabs change that width, so the strip has to be centred
// anew and the tabs moved along with it. The 6 is 2 of padding at each end and 2 between the tabs.
TEST_F(BatchOcrWindowLayout, TheTabStripIsRecentredOverTheResultPane) {
  set_rows(1);
  layout_batch_ocr_window(window_);
  // "Pic" 17.25 + 20, "Text" 23 + 20; the strip 6 + 37.25 + 43 over the pane (285, 599 wide).
  const PixelBox& strip = window_.layout.tab_strip_rect;
  EXPECT_FLOAT_EQ(strip.width, 86.25F);
  EXPECT_FLOAT_EQ(strip.x, 285 + (599 - 86.25F) / 2);
  EXPECT_FLOAT_EQ(strip.y, 150);
  EXPECT_FLOAT_EQ(strip.height, 25);
  EXPECT_EQ(rect(kBatchPreviewTabId), (PixelBox{strip.x + 2, 152, 37.25F, 21}));
  EXPECT_EQ(rect(kBatchResultTabId), (PixelBox{strip.x + 37.25F + 4, 152, 43, 21}));
  EXPECT_FLOAT_EQ(strip.x + strip.width - (rect(kBatchResultTabId).x + 43), 2);
}

// The count is laid out from the right margin and the track takes what is left. At 120 DPI the
// margin is at 880, so the count starts at 857 and the track runs from 20 to 857 − 15 = 842.
TEST_F(BatchOcrWindowLayout, TheProgressTrackEndsTwelveDipLeftOfTheCount) {
  struct Case {
    std::uint32_t dpi;
    std::string caption;
    float count_width;  // the caption's width rounded up
  };
  // At 120 DPI a letter is 7.5 px: "3/6" is 22.5, rounded up to 23.
  for (const Case& c : {Case{96, "3/6", 18}, Case{120, "3/6", 23}, Case{144, "12/20", 45}}) {
    SCOPED_TRACE(c.dpi);
    const float s = c.dpi / 96.0F;
    window_.dpi = c.dpi;
    set_rows(6);
    set_caption(kBatchProgressCountId, c.caption);
    layout_batch_ocr_window(window_);
    const float right = 900 - 16 * s;
    const PixelBox& count = rect(kBatchProgressCountId);
    EXPECT_FLOAT_EQ(count.width, c.count_width);
    EXPECT_FLOAT_EQ(count.x, right - c.count_width);
    const PixelBox& track = window_.layout.progress_rect;
    EXPECT_FLOAT_EQ(track.x, 16 * s);
    EXPECT_FLOAT_EQ(track.x + track.width, count.x - 12 * s);
  }
}

// With 60 pixels the right margin is at 44. Taking off the left margin of 16 and the gap of 12
// leaves 16 for count and track together, so the track's width has to be held at 0 instead of
// passing below it.
TEST_F(BatchOcrWindowLayout, TheProgressTrackNeverGoesNegative) {
  resize(60, 650);
  set_rows(1);
  layout_batch_ocr_window(window_);
  EXPECT_FLOAT_EQ(window_.layout.progress_rect.width, 0);
}

// The button is as wide as its caption or as the room allows, whichever is less, and at least 0.
// With results the room ends 12 before the copy button; without them it ends 12 before the right
// margin. At 300 wide that is 132 against 248, so only the first cuts the 174.
TEST_F(BatchOcrWindowLayout, PrepareOfflineNarrowsBeforeTheCopyButtonOnlyWithResults) {
  set_caption(kBatchPrepareOfflineId, "PrepareOfflineRecognition");
  struct Case {
    std::int32_t width;
    std::uint64_t done;
    float expected;
  };
  // Caption 25 letters: 150 + 24 = 174. Copy sits at R − 60 − 8 − 48 = width − 132.
  const Case cases[] = {
      {900, 2, 174},
      {300, 2, 300 - 132 - 12 - 24},  // ends 12 before the copy button
      {300, 0, 174},
      {200, 0, 200 - 16 - 12 - 24},  // no results yet: only the right margin bounds it
      {150, 2, 0},                   // copy at 18: no room left at all
      {100, 0, 100 - 16 - 12 - 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.done << " done");
    resize(c.width, 650);
    set_rows(4);
    window_.view.done_count = c.done;
    layout_batch_ocr_window(window_);
    const PixelBox& prepare = rect(kBatchPrepareOfflineId);
    EXPECT_FLOAT_EQ(prepare.x, 24);
    EXPECT_FLOAT_EQ(prepare.width, c.expected);
    // Picks the rows in which the copy button really cut the width. An uncut button ends earlier,
    // and one without room has no edge to compare, so just the 300-wide row with results gets
    // here: 24 + 132 = 156, and copy starts at 168.
    if (c.done > 0 && c.expected > 0 && c.expected < 174) {
      EXPECT_FLOAT_EQ(prepare.x + prepare.width, rect(kBatchCopyAllId).x - 12);
    }
  }
}

TEST_F(BatchOcrWindowLayout, PrepareOfflineKeepsItsBaseRectangleWhenNotOffered) {
  set_rows(2);
  window_.view.done_count = 1;
  for (const bool model_ready : {false, true}) {
    window_.view.model_ready = model_ready;
    // The two flags are set opposite to each other, so each pass has exactly one reason not to
    // offer the button: work under way, or a model that is ready. The caption is then not measured
    // and the width stays 96, while y still follows the rows.
    window_.view.has_work = !model_ready;
    layout_batch_ocr_window(window_);
    EXPECT_EQ(rect(kBatchPrepareOfflineId), (PixelBox{24, 578, 96, 26})) << model_ready;
  }
}

// What counts is text, not the presence of a toast: an empty toast raises nothing, and it does not
// hide a notice either. With no rows the footer line is at 592, or 25 higher with a message.
TEST_F(BatchOcrWindowLayout, AToastOrANoticeIsAMessage) {
  struct Case {
    std::optional<std::string> toast;
    std::string notice;
    bool message;
  };
  const Case cases[] = {
      {std::nullopt, "", false}, {std::nullopt, "Sign in first", true}, {"Copied", "", true},
      {"", "", false},           {"", "Sign in first", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toast.value_or("(none)") << " / " << c.notice);
    window_.toast.reset();
    if (c.toast) window_.toast = BatchToast{*c.toast, {}};
    window_.view.notice_text = c.notice;
    layout_batch_ocr_window(window_);
    EXPECT_FLOAT_EQ(window_.layout.footer_line_y, c.message ? 567 : 592);
  }
}

// The scroll is clamped on each layout, because a taller window shows more rows and lowers the
// bound. Otherwise the old offset would leave blank space under the last row.
TEST_F(BatchOcrWindowLayout, GrowingTheWindowPullsTheScrollBack) {
  set_rows(20);
  layout_batch_ocr_window(window_);
  // 20 rows of 42 in a list 562 − 113 = 449 high: at most 391.
  window_.list_scroll = 1000;
  layout_batch_ocr_window(window_);
  EXPECT_FLOAT_EQ(window_.list_scroll, 391);
  resize(900, 800);
  layout_batch_ocr_window(window_);
  // The list is 712 − 113 = 599 high now.
  EXPECT_FLOAT_EQ(window_.list_scroll, 840 - 599);
  // The list is now 1112 − 113 = 999 high, more than the 840 of all rows, so the bound is 0 and
  // not −159.
  resize(900, 1200);
  layout_batch_ocr_window(window_);
  EXPECT_FLOAT_EQ(window_.list_scroll, 0);
}

TEST(BatchOcrListScroll, ClampedToTheRowsBelowTheList) {
  struct Case {
    float scroll;
    std::size_t rows;
    float list_height;
    float s;
    float expected;
  };
  // The bound is rows × 42 × s less the list height, never under 0. The height is already in
  // pixels and is not scaled: 20 rows at 1.5 make 1260, less 449 is 811. Two rows make 84, which
  // fits, so any scroll falls to 0.
  const Case cases[] = {
      {-5, 20, 449, 1, 0}, {100, 20, 449, 1, 100},    {500, 20, 449, 1, 391},
      {500, 2, 449, 1, 0}, {500, 20, 449, 1.5F, 500}, {2000, 20, 449, 1.5F, 1260 - 449},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(clamped_list_scroll(c.scroll, c.rows, c.list_height, c.s), c.expected)
        << c.scroll << " over " << c.rows << " rows at " << c.s;
  }
}

TEST(BatchOcrControlPlacement, RoundsRaisesAndSaturates) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    PixelBox rect;
    ControlPlacement expected;
  };
  // Halves round away from zero, so −2.5 becomes −3. Sizes are raised to 1 after rounding, as 0.4
  // rounds to 0. Values beyond 32 bits stop at the limits and NaN counts as 0; a plain cast would
  // be undefined for both.
  const Case cases[] = {
      {{857.5F, 10.625F, 30, 30}, {858, 11, 30, 30}},
      {{-2.5F, 0.49F, 0.4F, 1.5F}, {-3, 0, 1, 2}},
      {{3, 4, 0, -101}, {3, 4, 1, 1}},
      {{1e10F, -1e10F, 1e12F, 3e9F}, {kMax, kMin, kMax, kMax}},
      {{kNaN, kNaN, kNaN, kNaN}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    testing::Message rect;
    rect << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height;
    SCOPED_TRACE(rect);
    const ControlPlacement at = control_placement(c.rect);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
    EXPECT_EQ(at.width, c.expected.width);
    EXPECT_EQ(at.height, c.expected.height);
  }
}

TEST_F(BatchOcrWindowLayout, ChildrenStandOnWholePixelsAtLeastOneWide) {
  // 120 DPI: the close button at (857.5, 10.625) lands on (858, 11); with no rows the start
  // button has no width and gets 1 pixel; on a 200-pixel window the pane's −101 becomes 1.
  window_.dpi = 120;
  layout_batch_ocr_window(window_);
  EXPECT_EQ(get_window_rect(child(kBatchCloseId)), (WindowRect{858, 11, 888, 41}));
  // Worked from the scale of 1.25: x is 880 − 129 × 1.25 = 718.75, so 719; y is 141.875, so 142;
  // the size 46.25 × 31.25 becomes 46 × 31.
  EXPECT_EQ(get_window_rect(child(kBatchMoveUpId)), (WindowRect{719, 142, 765, 173}));
  EXPECT_EQ(get_window_rect(child(kBatchStartId)), (WindowRect{880, 70, 881, 103}));
  resize(200, 650);
  layout_batch_ocr_window(window_);
  const std::optional<WindowRect> pane = get_window_rect(child(kBatchResultPaneId));
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->width(), 1);
  EXPECT_EQ(pane->left, 356);
  // Checks that the children got the rounded form of the very rectangles the layout keeps. The
  // handles are dereferenced unchecked, so every child must have been made in this test.
  for (const auto& [id, handle] : window_.children) {
    const std::optional<WindowRect> at = get_window_rect(*handle);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (WindowRect{control_placement(rect(id)).x, control_placement(rect(id)).y,
                               control_placement(rect(id)).x + control_placement(rect(id)).width,
                               control_placement(rect(id)).y + control_placement(rect(id)).height}))
        << id;
  }
}

TEST_F(BatchOcrWindowLayout, AChildThatWasNotMadeIsLeftOut) {
  // The handle is copied before its entry is cleared, since the window is still needed to show
  // that it was not moved. The test relies on the close button being the first child.
  const WindowHandle close = child(kBatchCloseId);
  window_.children.front().second.reset();
  layout_batch_ocr_window(window_);
  // The layout still computes all 19 rectangles; only the move is skipped. The next child is
  // placed as usual, so an empty entry does not end the loop.
  EXPECT_EQ(window_.layout.controls.size(), 19U);
  EXPECT_EQ(get_window_rect(close), (WindowRect{0, 0, 10, 10}));
  EXPECT_EQ(get_window_rect(child(kBatchChooseFilesId)), (WindowRect{16, 56, 16 + 81, 56 + 26}));
}

TEST_F(BatchOcrWindowLayout, InvalidatesTheWholeWindowWithoutErasing) {
  // Clears what was already waiting to be painted, so that the rectangle read below can come only
  // from the layout.
  ASSERT_TRUE(validate_rect(window_.hwnd));
  layout_batch_ocr_window(window_);
  const PaintStruct paint = begin_paint(window_.hwnd);
  end_paint(window_.hwnd, paint);
  EXPECT_EQ(paint.paint, (WindowRect{0, 0, 900, 650}));
  EXPECT_FALSE(paint.erase);
}

TEST_F(BatchOcrWindowLayout, AGoneWindowKeepsItsLayout) {
  layout_batch_ocr_window(window_);
  const BatchOcrLayout before = window_.layout;
  // A scroll that any completed layout would clamp to 0. Together with the new rows, which would
  // raise the footer line from 592 to 562, it shows that nothing is touched once the window is
  // gone.
  window_.list_scroll = -4;
  ASSERT_TRUE(destroy_window(window_.hwnd));
  set_rows(3);
  layout_batch_ocr_window(window_);
  EXPECT_EQ(window_.layout, before);
  EXPECT_FLOAT_EQ(window_.list_scroll, -4);
}

}  // namespace
}  // namespace tavn
