// SPDX-License-Identifier: Apache-2.0
// Whole settings frames painted on a fresh machine's fonts, for a person to look at: the gallery
// of every row kind in Chinese and English at 96 and 144 DPI, light and dark, and in Uyghur right
// to left; and the real pages as far as the model builds them, with and without the dusk band.
// Written to the build tree's settings-pages folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "font_fixture/font_fixture.h"
#include "gallery/settings_gallery.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/page_model_builder.h"
#include "paint/frame_image.h"
#include "paint/paint_colors.h"
#include "page_pictures_fixture.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {
namespace {

using SettingsPictures = testing::PagePictures;

TEST_F(SettingsPictures, SettingsGalleryPng) {
  for (const char* language : {"zh", "en"}) {
    const testdata::SettingsGallery gallery = testdata::settings_gallery(language);
    for (const int dpi : {96, 144}) {
      for (const bool dark : {false, true}) {
        const float scale = static_cast<float>(dpi) / 96.0F;
        const Pixmap picture = whole_page(gallery.pages, gallery.gallery_page, gallery.values, scale, dark, 0, false);
        EXPECT_GT(drawn_pixels(picture, static_cast<std::uint32_t>(300 * scale)), 10000U) << language << dpi << dark;
        write(picture, std::string("settings-gallery_") + language + "_" + std::to_string(dpi) + "_" +
                           (dark ? "dark" : "light") + ".png");
      }
    }
  }
  const testdata::SettingsGallery uyghur = testdata::settings_gallery("ug");
  const Pixmap rtl = whole_page(uyghur.pages, uyghur.gallery_page, uyghur.values, 1.0F, false, 10, true);
  // Mirrored: the navigation column stands at the right, so the left strip is page body.
  EXPECT_GT(drawn_pixels(rtl, 0), 10000U);
  write(rtl, "settings-gallery_ug_96_light.png");
}

TEST_F(SettingsPictures, SettingsPagePngs) {
  for (const UiLanguage language : {UiLanguage::Zh, UiLanguage::En}) {
    const UiTables strings = ui_string_tables(language);
    NullLogSink log;
    const settings_model::PageModel pages = settings_model::build_page_model(strings, {.show_welcome = true}, log);
    ASSERT_FALSE(pages.empty());
    const std::string code = language == UiLanguage::Zh ? "zh" : "en";
    for (std::size_t page = 0; page < pages.size(); ++page) {
      for (const int dpi : {96, 144}) {
        for (const bool dark : {false, true}) {
          for (const std::uint8_t backdrop : {std::uint8_t{0}, static_cast<std::uint8_t>(Backdrop::Dusk)}) {
            const float scale = static_cast<float>(dpi) / 96.0F;
            const Pixmap picture = whole_page(pages, page, {}, scale, dark, backdrop, strings.table->rtl);
            write(picture, std::string("page-") + std::string(pages[page].id) + "_" + code + "_" +
                               std::to_string(dpi) + "_" + (dark ? "dark" : "light") +
                               (backdrop != 0 ? "_dusk" : "") + ".png");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn::settings_paint
