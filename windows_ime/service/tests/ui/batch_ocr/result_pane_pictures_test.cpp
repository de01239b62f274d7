// SPDX-License-Identifier: Apache-2.0
// The result pane as the stand-in's window shows it, with a fresh machine's fonts, written as PNGs
// to be looked at: a rendered page fitted into the preview tab, the recognised text of the same
// page on the text tab (scrolled, focused, with its thumb) and a preview that failed, at 96 and
// 144 DPI, light and dark, into <build>/test-output/batch_ocr/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/paint.h"
#include "gfx/rect_fill.h"
#include "gfx/text_block.h"
#include "gfx/text_draw.h"
#include "platform/window_system/window_focus.h"
#include "result_pane_fixture.h"
#include "../../gfx/picture_file.h"

namespace tavn {
namespace {

// Draws a document page, shows it in the pane in three states for two scales and two themes, and
// saves the results as pictures. The page is rendered once and reused as the preview image. The
// three panes of a combination are joined into a row, which is written on its own and then kept
// for one sheet of all rows. How the panes look is left to the eye: the assertions ask only that a
// pane shows something besides its background and that the log stays empty.
constexpr const char* kTitle = "Quarterly Report 2024";
// Latin and Chinese sentences share one paragraph, so wrapping and drawing have to cope with both
// scripts within a line.
constexpr const char* kBody =
    "The committee met on the third of March to review the results of the first quarter. Sales rose "
    "in every region, and the new office opened on time. 本季度各地区销售额均有增长，新办公室按期启用。"
    " The budget for the second half of the year is attached, together with the minutes of the "
    "meeting and the list of open questions for the board.";
constexpr const char* kRecognised =
    "Quarterly Report 2024\n\nThe committee met on the third of March to review the results of the first "
    "quarter. Sales rose in every region, and the new office opened on time.\n本季度各地区销售额均有增长，"
    "新办公室按期启用。\nThe budget for the second half of the year is attached, together with the minutes "
    "of the meeting and the list of open questions for the board.";

// An A4 page as the decoder renders it at 150 DPI: title, paragraphs, a figure, a page number.
Pixmap rendered_page(FontStore& store) {
  constexpr std::uint32_t kWidth = 1240;
  constexpr std::uint32_t kHeight = 1754;
  Pixmap page = *Pixmap::create(kWidth, kHeight);
  fill_rect_path(page, 0, 0, kWidth, kHeight, Color{1, 1, 1, 1});
  const Color ink{0.12F, 0.12F, 0.14F, 1};
  draw_text_line(page, store, kTitle, 120, 200, 56, ink, BaseDirection::LeftToRight, 2);
  // The baseline moves down the page as lines are drawn: 42 per line, which is 1.5 times the text
  // size of 28, and 30 more after a paragraph.
  float baseline = 300;
  for (int paragraph = 0; paragraph < 3; ++paragraph) {
    // Lines wrap at 1000 from a left edge of 120, which leaves the same 120 free on the right of
    // the 1240 wide page.
    for (const std::string& line : wrap_text_lines(kBody, 1000, 0, 28, store)) {
      draw_text_line(page, store, line, 120, baseline, 28, ink, BaseDirection::LeftToRight, 0);
      baseline += 42;
    }
    baseline += 30;
    if (paragraph == 0) {
      // A bar chart in a box 360 high. The three bars end at the same depth, 320 below the top of
      // the box: 220 + 100, 140 + 180 and 60 + 260.
      fill_rect_path(page, 120, baseline, 1000, 360, Color{0.86F, 0.89F, 0.93F, 1});
      fill_rect_path(page, 200, baseline + 220, 120, 100, Color{0.3F, 0.5F, 0.8F, 1});
      fill_rect_path(page, 380, baseline + 140, 120, 180, Color{0.3F, 0.5F, 0.8F, 1});
      fill_rect_path(page, 560, baseline + 60, 120, 260, Color{0.85F, 0.45F, 0.3F, 1});
      // The box's 360 and a space of 60 before the next paragraph.
      baseline += 420;
    }
  }
  draw_text_line(page, store, "— 1 —", 580, 1680, 24, ink, BaseDirection::LeftToRight, 0);
  return page;
}

// The panes side by side on a grey sheet, 16 pixels apart.
Pixmap side_by_side(const std::vector<Pixmap>& panes, std::uint32_t gap) {
  // Starting with one gap and adding one after each pane leaves a gap at both ends. Three panes of
  // 360 with a gap of 16 give 16 + 3 × 376 = 1144.
  std::uint32_t width = gap;
  std::uint32_t height = 0;
  for (const Pixmap& pane : panes) {
    width += pane.width() + gap;
    height = std::max(height, pane.height() + 2 * gap);
  }
  Pixmap sheet = *Pixmap::create(width, height);
  fill_rect_path(sheet, 0, 0, static_cast<float>(width), static_cast<float>(height), Color{0.5F, 0.5F, 0.5F, 1});
  std::int32_t x = static_cast<std::int32_t>(gap);
  for (const Pixmap& pane : panes) {
    draw_pixmap(sheet, x, static_cast<std::int32_t>(gap), pane, 1.0F, BlendMode::Source);
    x += static_cast<std::int32_t>(pane.width() + gap);
  }
  return sheet;
}

// The sheet is as wide as the widest row, so the narrower 96 DPI rows leave grey on their right.
// Rows bring their own gap above and below, so none is added here.
Pixmap stacked(const std::vector<Pixmap>& rows) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  for (const Pixmap& row : rows) {
    width = std::max(width, row.width());
    height += row.height();
  }
  Pixmap sheet = *Pixmap::create(width, height);
  fill_rect_path(sheet, 0, 0, static_cast<float>(width), static_cast<float>(height), Color{0.5F, 0.5F, 0.5F, 1});
  std::int32_t y = 0;
  for (const Pixmap& row : rows) {
    draw_pixmap(sheet, 0, y, row, 1.0F, BlendMode::Source);
    y += static_cast<std::int32_t>(row.height());
  }
  return sheet;
}

// Stops at the first pixel that differs in any way from the background. A pane without pixels
// counts as showing nothing.
bool shows_more_than(const Pixmap& pane, Rgba8 background) {
  for (std::uint32_t y = 0; y < pane.height(); ++y) {
    for (std::uint32_t x = 0; x < pane.width(); ++x) {
      if (pane.pixel(x, y) != background) return true;
    }
  }
  return false;
}

TEST(ResultPanePictures, APageItsTextAndAFailedPreviewFromAFreshMachinesFonts) {
  testdata::CapturedLog log;
  // The store is given the log, which is declared before it and so outlives it.
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "batch_ocr";
  std::filesystem::create_directories(folder);
  const Pixmap page = rendered_page(store);
  std::vector<Pixmap> rows;
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
      const std::string name = std::to_string(dpi) + (theme == ThemeMode::Dark ? "-dark" : "-light");
      SCOPED_TRACE(name);
      const float s = batch_ocr_scale(dpi);
      // Turns DIPs into whole pixels: 460 stays 460 at 96 DPI and becomes 690 at 144 DPI.
      const auto px = [s](float v) { return static_cast<std::int32_t>(std::round(v * s)); };
      testdata::ResultPaneRecord record(store, px(360), px(460), theme);
      BatchOcrWindow& window = record.window;
      window.dpi = dpi;
      const Rgba8 background = record.role_pixel(record.roles().window);
      std::vector<Pixmap> panes;

      window.preview_image = page;
      panes.push_back(record.paint());

      window.result_tab = kBatchResultTextTab;
      window.result_layout = layout_text_block(kRecognised, false, static_cast<float>(px(360)),
                                               static_cast<float>(px(460)), s, store);
      // The range is the part of the text that does not fit, at least 0, plus 300 DIP. The extra
      // keeps a thumb visible and the scroll of 40 DIP within range even where the text fits.
      window.result_scroll_max = {0.0F, std::max(window.result_layout->height - static_cast<float>(px(460)), 0.0F) +
                                            static_cast<float>(px(300))};
      window.result_scroll = {0.0F, static_cast<float>(px(40))};
      (void)set_focus(record.pane);
      panes.push_back(record.paint());
      (void)set_focus({});

      window.result_tab = kBatchPreviewTab;
      // The error text is shown only without an image, so the page has to go before the failed
      // preview is painted.
      window.preview_image.reset();
      window.preview_error_text = "无法生成预览：文件已损坏";
      panes.push_back(record.paint());

      for (const Pixmap& pane : panes) EXPECT_TRUE(shows_more_than(pane, background));
      Pixmap row = side_by_side(panes, static_cast<std::uint32_t>(px(16)));
      // The row is written before it is moved into the list, since the move gives its pixels away.
      testdata::write_png(row, folder / ("batch-ocr-result-pane-" + name + ".png"));
      rows.push_back(std::move(row));
    }
  }
  testdata::write_png(stacked(rows), folder / "batch-ocr-result-pane.png");
  // Checked last, so it covers whatever the font store reported during all the layouts and drawing
  // above.
  EXPECT_EQ(log.size(), 0U);
}

}  // namespace
}  // namespace tavn
