// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's own surface: what shows without rows, with rows, under an open card, the
// progress share, the card body's character wrapping, and the widest picture it paints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../../gfx/tool_pane_fixture.h"
#include "../../render/golden_pictures.h"
#include "batch_ocr_window_fixture.h"
#include "gfx/png.h"
#include "ui/batch_ocr/batch_ocr_painting.h"

namespace tavn {
namespace {

using testdata::ink_bounds;
using testdata::PixelRegion;

// Paints the window's surface into a pixmap with one pure colour for each role, then finds out
// what was painted by asking which pixels carry which colour. A test fills window_ and texts_,
// calls surface(), and hands the picture to ink_bounds with one of the colour predicates, or reads
// single pixels. The painter takes positions from window_.layout, so lay_out_rows() has to run
// before a picture is judged by position. The wrapping and extreme-size tests call the code under
// test directly.
bool is_black_ink(Rgba8 p) { return p.r < 128 && p.g < 128 && p.b < 128; }
// Red text blended into white keeps g equal to b, while blended black text is grey with all three
// equal, so the two inks don't mix. The margin of 30 drops the faintest edge pixels.
bool is_muted_ink(Rgba8 p) { return p.r > p.g + 30 && p.g == p.b; }
// The tight limits reject partly covered pixels: half cyan over the blue track has a green near
// 128, far below 215. The progress test counts on this for its exact top and bottom.
bool is_accent(Rgba8 p) { return p.r < 40 && p.g > 215 && p.b > 215; }
// Passes about half coverage and more, over the white window as well as over the yellow panel, so
// a smoothed arc still counts as border.
bool is_border(Rgba8 p) { return p.r > 128 && p.g < 128 && p.b > 128; }
bool is_panel(Rgba8 p) { return p == testdata::kProbePanel; }

// Right and bottom are exclusive, so a box ending at 674 has its last column at 673.
bool inside(std::uint32_t x, std::uint32_t y, const PixelRegion& r) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class BatchOcrSurface : public testdata::BatchOcrWindowTest {
 protected:
  // The default size equals the one lay_out_rows() lays out for. When nothing is painted the
  // expectation fails and a 1 × 1 picture stands in, so the empty optional is never dereferenced.
  Pixmap surface(float width = 900, float height = 650) {
    std::optional<Pixmap> picture =
        paint_batch_ocr_surface(window_, width, height, testdata::probe_colors(), texts_, *window_.fonts);
    EXPECT_TRUE(picture);
    return picture ? std::move(*picture) : *Pixmap::create(1, 1);
  }
  // Rows and layout are set together because the layout depends on whether there are rows.
  // set_rows() assigns fresh default rows, so labels and include flags from an earlier case are
  // gone afterwards.
  void lay_out_rows(std::size_t count, float s = 1) {
    set_rows(count);
    window_.layout = batch_ocr_base_layout(900, 650, s, 0, false, count > 0);
  }

  // The window's title, then the heading and the body of the card; the last two stay empty while
  // no card is open.
  BatchOcrSurfaceTexts texts_{"Batch", "", ""};
};

TEST_F(BatchOcrSurface, NoRowsShowsTitleDividersPictureAndBorderOnly) {
  lay_out_rows(0);
  const Pixmap picture = surface();
  // The picture centred at (450, (97 + 592) / 2 − 21): brackets ±18.5 DIP, lines 2.4 DIP wide.
  const PixelRegion title{16, 0, 852, 40};
  // Half the line width adds 1.2 to 18.5, so the ink spans 430.3 to 469.7 across and 303.8 to
  // 343.2 down, rounded outward to whole pixels.
  const PixelRegion drawing{430, 303, 470, 344};
  // The bounds are taken over the whole picture, so muted ink anywhere else would widen them and
  // fail.
  EXPECT_EQ(ink_bounds(picture, is_muted_ink), drawing);
  EXPECT_TRUE(ink_bounds(picture, is_black_ink, title));
  for (const std::uint32_t y : {97U, 592U}) {
    // Columns 1 and 898 lie just inside the border's columns 0 and 899, which shows that the
    // dividers run the full width.
    for (const std::uint32_t x : {1U, 450U, 898U})
      EXPECT_EQ(picture.pixel(x, y), testdata::kProbeDivider) << x << "," << y;
  }
  // The border's 1-pixel line on every edge.
  for (const auto& [x, y] : {std::pair{0U, 325U}, {899U, 325U}, {450U, 0U}, {450U, 649U}}) {
    EXPECT_EQ(picture.pixel(x, y), testdata::kProbeBorder) << x << "," << y;
  }
  // Whatever is not accounted for below must have the exact window colour. Rows 96 and 98 are not
  // skipped, so a divider thicker than one pixel would be counted as well.
  std::uint64_t stray = 0;
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      const bool edge = x == 0 || y == 0 || x == 899 || y == 649;
      // Squares of 13 pixels, 0 to 12 and 887 to 899, are left out because the smoothed arc leaves
      // blended colours there.
      const bool corner = (x < 13 || x > 886) && (y < 13 || y > 636);
      if (edge || corner || y == 97 || y == 592 || inside(x, y, title) || inside(x, y, drawing)) continue;
      if (picture.pixel(x, y) != testdata::kProbeWindow) ++stray;
    }
  }
  EXPECT_EQ(stray, 0U);
  // The corners are rounded: the border's arc passes inside the corner pixel.
  EXPECT_EQ(picture.pixel(0, 0), testdata::kProbeWindow);
  // Pixel (0, 0) alone would also pass with no arc at all, so border ink is looked for a little
  // further in on the diagonal.
  EXPECT_TRUE(ink_bounds(picture, is_border, {2, 2, 7, 7}));

  const auto png = encode_png(picture);
  ASSERT_TRUE(png);
  testdata::GoldenPictures("batch_ocr").expect_same("empty-96.png", picture, *png);
}

TEST_F(BatchOcrSurface, RowsAddTheVerticalDividerTabStripAndSelectedName) {
  lay_out_rows(3);
  // One row gets a name, so black ink in the name's box can come from selecting row 1 and from no
  // other row.
  window_.view.rows[1].label = "Page";
  const PixelRegion name{285, 113, 743, 139};
  struct Case {
    std::optional<std::uint64_t> selection;
    std::uint8_t tab;
    bool name_shown;
    bool pane_filled;
  };
  // Selection 3 is one past the last of three rows and must act like no selection: no name and no
  // failure.
  for (const Case& c : {Case{1, kBatchPreviewTab, true, false}, Case{3, kBatchResultTextTab, false, true},
                        Case{std::nullopt, kBatchResultTextTab, false, true}}) {
    // 99 stands for no selection in the trace.
    SCOPED_TRACE(c.selection.value_or(99));
    window_.selection = c.selection;
    window_.result_tab = c.tab;
    const Pixmap picture = surface();
    EXPECT_EQ(ink_bounds(picture, is_black_ink, name).has_value(), c.name_shown);
    EXPECT_EQ(is_panel(picture.pixel(584, 380)), c.pane_filled);
    // The vertical divider at 268 from the header line to the footer line (562 with rows).
    EXPECT_EQ(picture.pixel(268, 98), testdata::kProbeDivider);
    // With rows the footer line is at 562 instead of 592. The divider still shows at 561 and is
    // gone at 563, so it ends at that line.
    EXPECT_EQ(picture.pixel(268, 561), testdata::kProbeDivider);
    EXPECT_EQ(picture.pixel(268, 563), testdata::kProbeWindow);
    // The neighbouring column is plain window, so the divider is one pixel wide.
    EXPECT_EQ(picture.pixel(269, 300), testdata::kProbeWindow);
    // The tab strip (527, 150, 115, 25) on the panel colour; no empty-state picture.
    EXPECT_TRUE(is_panel(picture.pixel(584, 152)));
    EXPECT_FALSE(ink_bounds(picture, is_muted_ink));
  }
}

TEST_F(BatchOcrSurface, TheProgressFillIsTheIncludedShareDone) {
  // The share is done ÷ (rows − excluded). For 8 rows with 2 left out and 3 done it is 3 ÷ 6,
  // which ends the fill at 16 + 416 = 432; dividing by all 8 would end it at 328.
  struct Case {
    std::size_t rows;
    std::size_t excluded;
    std::uint64_t done;
    float share;
  };
  // The track (16, 620.5, 832, 6); the fill's width is done ÷ included of it.
  const Case cases[] = {{6, 0, 3, 0.5F}, {8, 2, 3, 0.5F}, {6, 0, 0, 0}, {6, 0, 6, 1}, {4, 1, 1, 1.0F / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.done << " of " << c.rows << " rows, " << c.excluded << " left out");
    lay_out_rows(c.rows);
    // The rows are new in each case, so flags cleared for one case don't reach the next.
    for (std::size_t i = 0; i < c.excluded; ++i) window_.view.rows[i].included = false;
    window_.view.done_count = c.done;
    const Pixmap picture = surface();
    const std::optional<PixelRegion> fill = ink_bounds(picture, is_accent);
    // No progress means no accent pixel in the whole picture, with the bare track still painted.
    // The case ends here because there are no bounds to check.
    if (c.share == 0) {
      EXPECT_FALSE(fill);
      EXPECT_EQ(picture.pixel(400, 623), testdata::kProbeTrack);
      continue;
    }
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->left, 16U);
    // The end may fall inside a pixel: a third gives 16 + 277.3 = 293.3, hence the tolerance of
    // one.
    EXPECT_NEAR(static_cast<float>(fill->right), 16 + 832 * c.share, 1.0F);
    // Rows 621 to 625 lie wholly inside 620.5 … 626.5.
    EXPECT_EQ(fill->top, 621U);
    EXPECT_EQ(fill->bottom, 626U);
    // A full bar ends at 848, where the track ends too, so no track is left to the right of it.
    if (c.share < 1) {
      EXPECT_EQ(picture.pixel(static_cast<std::uint32_t>(16 + 832 * c.share) + 4, 623), testdata::kProbeTrack);
    }
  }
}

TEST_F(BatchOcrSurface, AnOpenCardHidesTheBorderDividersAndPicture) {
  texts_ = {"Batch", "Remove", "Gone"};
  // The card is 448 × 216 and centred in 900 × 650: 450 ± 224 and 325 ± 108.
  const PixelRegion card{226, 217, 674, 433};
  for (const std::size_t rows : {0U, 3U}) {
    for (const BatchOverlay overlay : {BatchOverlay::RemoveRow, BatchOverlay::ChangeLanguage}) {
      SCOPED_TRACE(testing::Message() << rows << " rows, overlay " << static_cast<int>(overlay));
      lay_out_rows(rows);
      // With three rows this is full progress, so a bar that was still painted would show up in
      // the count outside the card.
      window_.view.done_count = rows;
      window_.overlay = overlay;
      const Pixmap picture = surface();
      std::uint64_t outside = 0;
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
          // The window's own title lies outside the card too, so it must be gone along with the
          // lines.
          if (!inside(x, y, card) && picture.pixel(x, y) != testdata::kProbeWindow) ++outside;
        }
      }
      EXPECT_EQ(outside, 0U);
      // Left of the texts, which start at 250, and below them, so the bare panel shows here.
      EXPECT_TRUE(is_panel(picture.pixel(240, 420)));
      EXPECT_TRUE(is_border(picture.pixel(226, 325)));
      EXPECT_TRUE(is_border(picture.pixel(673, 325)));
      EXPECT_TRUE(ink_bounds(picture, is_black_ink, {250, 235, 650, 263}));
      EXPECT_TRUE(ink_bounds(picture, is_black_ink, {250, 275, 650, 297}));
    }
  }
}

TEST_F(BatchOcrSurface, TheCardBodyWrapsAt400DipWith22DipPitch) {
  // 100 letters of 6 DIP: 66 fill 396 of the 400 DIP, 34 go to the second line.
  texts_ = {"Batch", "Remove", std::string(100, 'x')};
  window_.overlay = BatchOverlay::RemoveRow;
  for (const std::uint32_t dpi : {96U, 144U}) {
    SCOPED_TRACE(dpi);
    const float s = batch_ocr_scale(dpi);
    window_.dpi = dpi;
    lay_out_rows(2, s);
    const Pixmap picture = surface();
    // The card stays centred at (450, 325) while its parts grow with s. The text starts 24 DIP
    // right of its left edge and 58 below its top: (250, 275) for s = 1, (150, 250) for s = 1.5.
    const float x = 450 - 224 * s + 24 * s;
    const float top = 325 - 108 * s + 58 * s;
    const float pitch = 22 * s;
    // The box of line i, counted from 0. It reaches 2 pixels past the wrapping width, so ink
    // running over the edge is seen instead of cut off.
    const auto band = [&](int i) {
      return PixelRegion{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(top + i * pitch),
                         static_cast<std::uint32_t>(x + 400 * s + 2),
                         static_cast<std::uint32_t>(top + (i + 1) * pitch)};
    };
    const std::optional<PixelRegion> first = ink_bounds(picture, is_black_ink, band(0));
    const std::optional<PixelRegion> second = ink_bounds(picture, is_black_ink, band(1));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Together the two limits pin the letter count. For s = 1 the ink must end after 640, where
    // the 65th letter ends, and by 647, so the 66th is the last one.
    EXPECT_GT(static_cast<float>(first->right), x + 65 * 6 * s);
    EXPECT_LE(static_cast<float>(first->right), x + 66 * 6 * s + 1);
    // The same for the other 34 letters: after 448 and by 455 for s = 1.
    EXPECT_GT(static_cast<float>(second->right), x + 33 * 6 * s);
    EXPECT_LE(static_cast<float>(second->right), x + 34 * 6 * s + 1);
    // Each line's ink in the middle of its own 22-DIP box.
    EXPECT_NEAR(static_cast<float>(second->top - first->top), pitch, 1.0F);
    EXPECT_FALSE(ink_bounds(picture, is_black_ink, band(2)));
  }
}

// A line takes characters while their sum is at most the width: 48 holds all eight letters of 6,
// and 25 still holds four because five need 30. A character wider than the limit gets a line to
// itself, so the split goes on even at width 5. Empty text gives no line at all.
TEST_F(BatchOcrSurface, WrapsByCharactersWithAWideOneAlone) {
  struct Case {
    std::string text;
    float max_width;
    std::vector<std::string> lines;
  };
  // Latin letters 6 px at 12 px, Chinese characters 12.
  const Case cases[] = {
      {"abcdefgh", 24, {"abcd", "efgh"}},
      {"abcdefgh", 25, {"abcd", "efgh"}},
      {"abcdefgh", 48, {"abcdefgh"}},
      {"abc", 5, {"a", "b", "c"}},
      {"a\u4e2db", 10, {"a", "\u4e2d", "b"}},
      {"\u4e2d\u6587\u5b57", 24, {"\u4e2d\u6587", "\u5b57"}},
      {"", 400, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_by_characters(*window_.fonts, c.text, 12, c.max_width), c.lines) << c.text << " in " << c.max_width;
  }
}

TEST_F(BatchOcrSurface, NothingBeyondTheWidestPicture) {
  lay_out_rows(0);
  // Painted directly, since surface() would report the empty result as a failure. The refusal must
  // come back as an empty optional.
  for (const float width : {536870912.0F, 1e12F}) {
    EXPECT_FALSE(paint_batch_ocr_surface(window_, width, 650, testdata::probe_colors(), texts_, *window_.fonts))
        << width;
  }
  // Sides below 1 are raised to 1.
  const std::optional<Pixmap> tiny =
      paint_batch_ocr_surface(window_, 0, -5, testdata::probe_colors(), texts_, *window_.fonts);
  // The layout is still the one for 900 × 650, so the picture's size comes from the arguments
  // alone.
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->width(), 1U);
  EXPECT_EQ(tiny->height(), 1U);
}

}  // namespace
}  // namespace tavn
