// SPDX-License-Identifier: Apache-2.0
// The page list as a person sees it, with a fresh machine's fonts: rows selected with the focus,
// hovered, included and left out, done, failed, recognizing and queued, labels in Chinese,
// Tibetan, Uyghur, traditional Mongolian and Latin and one of two lines, light and dark, at 96 and
// 144 DPI, written as PNGs to TAVN_TEST_OUTPUT_DIR/batch-ocr-pages/ to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../gfx/sample_pictures.h"
#include "gfx/png.h"
#include "settings/settings.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/batch_ocr/page_list_picture.h"

namespace tavn {
namespace {

struct SampleRow {
  const char* label;
  const char* state_key;
  bool included;
};

const std::vector<SampleRow> kRows = {
    {"合同扫描件第十二页：甲方与乙方关于交付期限的约定条款", "batch_ocr.done", true},
    {"contract.pdf\npage 2", "batch_ocr.recognizing", true},
    {"བོད་ཡིག་གི་ཡིག་ཆ་དང་པོ།", "batch_ocr.failed", false},
    {"ئۇيغۇرچە ھۆججەت بېتى 3", "batch_ocr.queued", true},
    {"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠨᠢᠭᠤᠷ", "batch_ocr.done", true},
    {"invoice-2024-03.pdf · page 4", "batch_ocr.failed", true},
    {"notes.jpg", "batch_ocr.queued", false},
    {"scan-008.png", "batch_ocr.queued", true},
};

TEST(PageListPictures, EveryRowKindLightAndDarkAt96And144Dpi) {
  FontStore& fonts = testdata::debian_fonts();
  const std::filesystem::path folder = testdata::run_folder() / "batch-ocr-pages";
  std::filesystem::create_directories(folder);
  for (const bool dark : {false, true}) {
    std::vector<Pixmap> at_scales;
    for (const std::uint32_t dpi : {96U, 144U}) {
      const std::string name =
          std::string("batch-ocr-pages-") + (dark ? "dark-" : "light-") + std::to_string(dpi) + ".png";
      SCOPED_TRACE(name);
      BatchOcrWindow window;
      window.dpi = dpi;
      const float s = batch_ocr_scale(dpi);
      window.layout.list_rect = {16 * s, 96 * s, 300 * s, 300 * s};  // 8 rows of 42 overflow: a thumb
      for (const SampleRow& r : kRows) {
        BatchOcrViewRow row;
        row.label = r.label;
        row.state_key = r.state_key;
        row.included = r.included;
        window.view.rows.push_back(row);
      }
      window.selection = 1;
      window.hover_row = 4;
      Settings settings;
      settings.theme = dark ? ThemeMode::Dark : ThemeMode::Light;
      const std::optional<Pixmap> picture = paint_page_list_picture(window, batch_ocr_colors(settings), fonts, true);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width(), static_cast<std::uint32_t>(300 * s));
      EXPECT_EQ(picture->height(), static_cast<std::uint32_t>(300 * s));
      const auto png = encode_png(*picture);
      ASSERT_TRUE(png);
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      EXPECT_EQ(testdata::read_sample_picture(folder / name), *picture);
      at_scales.push_back(*picture);
    }
    EXPECT_NE(at_scales[0].width(), at_scales[1].width());
  }
  testdata::publish_samples(folder, std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "batch-ocr-pages");
}

}  // namespace
}  // namespace tavn
