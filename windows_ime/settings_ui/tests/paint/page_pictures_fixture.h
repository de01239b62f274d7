// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the picture tests of whole frames share: Debian's fonts, the window colours, a frame as
// tall as its page, and writing a picture into the build tree's settings-pages folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "paint/frame_image.h"

namespace tavn::settings_paint::testing {

class PagePictures : public ::testing::Test {
 protected:
  static FontStore& fonts() {
    static testdata::FontFolders folders;
    static NullLogSink log;
    static FontStore store = [] {
      testdata::install_every_debian_font(folders);
      return folders.store(log);
    }();
    return store;
  }

  static ToolWindowColors colours(bool dark) {
    return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
  }

  // The frame as tall as the page's content, so that every row shows.
  static Pixmap whole_page(std::span<const settings_model::SettingsPage> pages, std::size_t current,
                           std::span<const settings_model::RowValue> values, float scale, bool dark,
                           std::uint8_t backdrop, bool rtl) {
    const float width = std::round(1000.0F * scale);
    const auto probe = settings_layout::layout_frame(pages, current, width, 100000.0F, 0.0F, scale, fonts(), backdrop,
                                                     rtl);
    const float height = std::max(std::ceil(probe.body_rect.y + probe.content_height), std::round(720.0F * scale));
    FrameImageRequest request{pages, current, values, static_cast<std::uint32_t>(width),
                              static_cast<std::uint32_t>(height), 0.0F, scale, backdrop, rtl};
    auto image = render_frame_image(request, colours(dark), fonts());
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : *Pixmap::create(1, 1);
  }

  static void write(const Pixmap& picture, const std::string& name) {
    const auto png = encode_png(picture);
    ASSERT_TRUE(png.has_value());
    const std::filesystem::path folder(TAVN_SETTINGS_PAGES_DIR);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    ASSERT_TRUE(out.good()) << name;
  }

  // How many pixels of the picture differ from its top-right corner, the window's background:
  // a frame that drew nothing but the clear has none in its body.
  static std::size_t drawn_pixels(const Pixmap& picture, std::uint32_t from_x) {
    const Rgba8 background = picture.pixel(picture.width() - 1, picture.height() - 1);
    std::size_t drawn = 0;
    for (std::uint32_t y = 0; y < picture.height(); y += 3) {
      for (std::uint32_t x = from_x; x < picture.width(); x += 3) drawn += picture.pixel(x, y) == background ? 0 : 1;
    }
    return drawn;
  }
};

}  // namespace tavn::settings_paint::testing
