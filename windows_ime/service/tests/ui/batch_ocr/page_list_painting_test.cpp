// SPDX-License-Identifier: Apache-2.0
// The page list's picture, read pixel by pixel with one pure colour a role: rows in view after a
// scroll, the selected and hovered rows, the focus ring, the checkbox, the label's lines, the
// status marks and the thumb; and its copy into the list's device context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include "../../gfx/tool_pane_fixture.h"
#include "batch_ocr_window_fixture.h"
#include "gfx/tool_labels.h"
#include "gfx/rect_fill.h"
#include "platform/window_system/window_focus.h"
#include "ui/batch_ocr/page_list_painting.h"
#include "ui/batch_ocr/page_list_picture.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;

bool is_muted(Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool is_black_ink(Rgba8 p) { return p.r < 128 && p.g < 128 && p.b < 128; }
bool is_accent(Rgba8 p) { return p.r < 60 && p.g > 200 && p.b > 200; }
bool near_failed_red(Rgba8 p) { return std::abs(p.r - 202) < 12 && std::abs(p.g - 69) < 12 && std::abs(p.b - 62) < 12; }

class PageListPainting : public testdata::BatchOcrWindowTest {
 protected:
  void SetUp() override {
    BatchOcrWindowTest::SetUp();
    window_.layout.list_rect = {16, 96, 300, 420};
  }
  void rows(std::size_t count, const std::string& label = "page") {
    set_rows(count);
    for (BatchOcrViewRow& row : window_.view.rows) row.label = label;
  }
  Pixmap picture(bool focused = false) {
    std::optional<Pixmap> painted = paint_page_list_picture(window_, testdata::probe_colors(), *window_.fonts, focused);
    EXPECT_TRUE(painted);
    return painted ? std::move(*painted) : *Pixmap::create(1, 1);
  }
  // The column the thumb runs in: 293..297 at scale 1.
  static std::optional<PixelRegion> thumb(const Pixmap& p) { return ink_bounds(p, is_muted, {293, 0, 297, 420}); }
};

TEST_F(PageListPainting, AThumbOnlyWhenTheRowsOverflow) {
  rows(10);  // 10 × 42 = 420: exactly the list
  EXPECT_FALSE(thumb(picture()));
  rows(11);
  const std::optional<PixelRegion> shown = thumb(picture());
  ASSERT_TRUE(shown);
  EXPECT_GE(shown->bottom - shown->top, 28U);
  rows(5000);
  const std::optional<PixelRegion> shortest = thumb(picture());
  ASSERT_TRUE(shortest);
  EXPECT_NEAR(static_cast<int>(shortest->bottom - shortest->top), 28, 1);
}

TEST_F(PageListPainting, AHalfRowScrollNumbersFromTheCutRow) {
  rows(30);
  window_.list_scroll = 5 * 42 + 21;  // row 5 cut in half at the top, row 6 whole below it
  const Pixmap p = picture();
  // The numbers as they would stand: "6" in the cut row's box, "7" in the next.
  Pixmap expected = *Pixmap::create(300, 420);
  fill_rect_path(expected, 0, 0, 300, 420, testdata::probe_colors().surface);
  paint_status_line(expected, *window_.fonts, "6", {34, -21, 26, 38}, 11, testdata::probe_colors().text_muted, false,
                    0.5F);
  paint_status_line(expected, *window_.fonts, "7", {34, 21, 26, 38}, 11, testdata::probe_colors().text_muted, false,
                    0.5F);
  ASSERT_TRUE(ink_bounds(expected, is_muted, {34, 0, 60, 17})) << "the cut number shows";
  for (std::uint32_t y = 0; y < 59; ++y) {
    for (std::uint32_t x = 34; x < 60; ++x) ASSERT_EQ(p.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(PageListPainting, SelectedAndHoveredRowsOnThePanelTheRingOnlyWithFocus) {
  rows(4);
  window_.selection = 1;
  window_.hover_row = 2;
  // A point of each row box clear of its checkbox, number, label and mark.
  const auto box_fill = [](const Pixmap& p, std::uint32_t row) { return p.pixel(150, row * 42 + 37); };
  const Pixmap unfocused = picture(false);
  EXPECT_EQ(box_fill(unfocused, 0), testdata::kProbeWindow);
  EXPECT_EQ(box_fill(unfocused, 1), testdata::kProbePanel);
  EXPECT_EQ(box_fill(unfocused, 2), testdata::kProbePanel);
  EXPECT_EQ(box_fill(unfocused, 3), testdata::kProbeWindow);
  EXPECT_FALSE(ink_bounds(unfocused, is_accent, {30, 0, 260, 420})) << "no ring without focus";

  const Pixmap focused = picture(true);
  // The ring is 1.3 pixels inside the selected box: rows 42..80.
  EXPECT_EQ(ink_bounds(focused, is_accent, {30, 0, 260, 420}), (PixelRegion{30, 42, 260, 80}));
}

TEST_F(PageListPainting, TheCheckboxTellsIncludedFromLeftOut) {
  rows(2);
  window_.view.rows[1].included = false;
  const Pixmap p = picture();
  // The box (8, y + 10, 18, 18): its corner just inside and its centre.
  EXPECT_EQ(p.pixel(10, 14), testdata::kProbeAccent);
  EXPECT_NE(p.pixel(17, 20), testdata::kProbeAccent) << "the tick over the accent";
  EXPECT_EQ(p.pixel(17, 42 + 19), testdata::kProbePanel);
  EXPECT_EQ(p.pixel(8, 42 + 19), testdata::kProbeBorder);
  EXPECT_FALSE(ink_bounds(p, is_accent, {0, 42, 34, 84}));
}

TEST_F(PageListPainting, ALabelWithALineFeedTakesTwoLines) {
  rows(1, "name\npage");
  const std::optional<PixelRegion> two = ink_bounds(picture(), is_black_ink, {68, 0, 202, 42});
  rows(1, "name");
  const std::optional<PixelRegion> one = ink_bounds(picture(), is_black_ink, {68, 0, 202, 42});
  ASSERT_TRUE(two && one);
  // One line is centred in the 34-pixel box from y 2; two lines each in 17, from 2 and from 19.
  EXPECT_LT(two->top, one->top);
  EXPECT_GT(two->bottom, one->bottom);
  EXPECT_TRUE(ink_bounds(picture(), is_black_ink, {68, 2, 202, 19}));
  rows(1, "name\npage");
  EXPECT_TRUE(ink_bounds(picture(), is_black_ink, {68, 2, 202, 19}));
  EXPECT_TRUE(ink_bounds(picture(), is_black_ink, {68, 21, 202, 36}));
  rows(1, "name");
  EXPECT_FALSE(ink_bounds(picture(), is_black_ink, {68, 28, 202, 36})) << "nothing on a second line";
}

TEST_F(PageListPainting, StatusMarksByStateKey) {
  rows(4);
  const char* keys[] = {"batch_ocr.done", "batch_ocr.failed", "batch_ocr.recognizing", "batch_ocr.queued"};
  for (std::size_t i = 0; i < 4; ++i) window_.view.rows[i].state_key = keys[i];
  const Pixmap p = picture();
  // Each mark is centred at (280, y + 19) within 7 pixels and a stroke.
  const auto mark = [](std::uint32_t row) { return PixelRegion{271, row * 42 + 10, 290, row * 42 + 29}; };
  EXPECT_EQ(p.pixel(275, 19), testdata::kProbeAccent) << "the done disc";
  ASSERT_TRUE(ink_bounds(p, near_failed_red, mark(1)));
  EXPECT_FALSE(ink_bounds(p, near_failed_red, mark(0)));
  EXPECT_FALSE(ink_bounds(p, near_failed_red, mark(2)));
  const std::optional<PixelRegion> spokes = ink_bounds(p, is_accent, mark(2));
  ASSERT_TRUE(spokes);
  EXPECT_EQ(p.pixel(280, 2 * 42 + 19), testdata::kProbeWindow) << "spokes start 4 DIP out";
  for (std::uint32_t y = mark(3).top; y < mark(3).bottom; ++y) {
    for (std::uint32_t x = mark(3).left; x < mark(3).right; ++x) {
      ASSERT_EQ(p.pixel(x, y), testdata::kProbeWindow) << "queued shows no mark at " << x << "," << y;
    }
  }
}

TEST_F(PageListPainting, AListOfNoWidthPaintsNothing) {
  rows(3);
  window_.layout.list_rect.width = 0.5F;
  EXPECT_FALSE(paint_page_list_picture(window_, testdata::probe_colors(), *window_.fonts, false));
  window_.layout.list_rect.width = 1.0F;
  EXPECT_TRUE(paint_page_list_picture(window_, testdata::probe_colors(), *window_.fonts, false));
}

TEST_F(PageListPainting, TheDeviceContextGetsThePictureWithTheRingWhenTheListHasFocus) {
  rows(3);
  window_.selection = 0;
  const WindowHandle list = child(kBatchPageListId);
  ASSERT_TRUE(set_window_pos(list, ZPlace::Keep, 0, 0, 300, 420, kSwpNoZOrder | kSwpNoActivate));
  const auto painted = [&] {
    const DeviceContext dc = get_dc(list);
    paint_batch_ocr_pages(window_, dc);
    const WindowImage image = *device_context_image(dc);
    release_dc(list, dc);
    return image.words;
  };
  const ToolWindowColors colors = batch_ocr_window_colors(window_);
  const auto expected = [&](bool focused) {
    const std::optional<Pixmap> picture = paint_page_list_picture(window_, colors, *window_.fonts, focused);
    const std::span<const std::uint32_t> words = picture->words();
    return std::vector<std::uint32_t>(words.begin(), words.end());
  };
  (void)set_focus(window_.hwnd);
  EXPECT_EQ(painted(), expected(false));
  ASSERT_TRUE(set_focus(list));
  EXPECT_EQ(painted(), expected(true));
}

}  // namespace
}  // namespace tavn
