// The gallery page painted with real fonts, for a person to look at: English and Chinese at 96
// and 144 DPI, light and dark, and one right-to-left frame, written to the build tree's
// settings-pages folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gfx/png.h"
#include "window_painter_fixture.h"

namespace tavn::settings_paint::window_tests {
namespace {

class GalleryPicturesTest : public WindowPainterTest {
 protected:
  FontStore& fonts() override {
    if (!debian_) {
      testdata::install_every_debian_font(folders_);
      debian_.emplace(folders_.store(log_));
    }
    return *debian_;
  }

  // The whole page in one picture: as tall as its content.
  PaintedFrame paint_whole(const Gallery& gallery, float scale, bool dark, bool rtl, std::uint8_t backdrop) {
    const std::vector<SettingsPage> pages{make_page("welcome", "Welcome", {}, IconKind::Sparkle), gallery.page,
                                          make_page("about", "About", {}, IconKind::Info)};
    const float width = std::round(900 * scale);
    const PageLayout probe = settings_layout::layout_frame(pages, 1, width, 10000, 0, scale, fonts(), backdrop, rtl);
    const float height = std::min(std::ceil(probe.body_rect.y + probe.content_height), 10000.0F);
    return paint(pages, 1, gallery.values,
                 {.width = width, .height = height, .scale = scale, .backdrop = backdrop, .rtl = rtl, .dark = dark});
  }

  static void write(const PaintedFrame& frame, const std::string& name) {
    const auto png = encode_png(frame.pixmap);
    ASSERT_TRUE(png.has_value());
    const std::filesystem::path folder = std::filesystem::path(TAVN_SETTINGS_PAGES_DIR);
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    ASSERT_TRUE(out.good()) << name;
  }

 private:
  NullLogSink log_;
  testdata::FontFolders folders_;
  std::optional<FontStore> debian_;
};

TEST_F(GalleryPicturesTest, SettingsGalleryPng) {
  std::size_t written = 0;
  for (const bool chinese : {false, true}) {
    const Gallery gallery = make_gallery(chinese);
    for (const int dpi : {96, 144}) {
      for (const bool dark : {false, true}) {
        const PaintedFrame frame = paint_whole(gallery, static_cast<float>(dpi) / 96.0F, dark, false, dark ? 10 : 0);
        // Something besides the background was drawn in the body.
        const Rect& body = frame.layout.body_rect;
        EXPECT_NE(frame.at(body.x + body.width / 2, body.y + 200), frame.at(body.right() - 2, body.y + 200));
        write(frame, std::string("settings-gallery_") + (chinese ? "zh" : "en") + "_" + std::to_string(dpi) + "_" +
                         (dark ? "dark" : "light") + ".png");
        ++written;
      }
    }
  }
  const PaintedFrame rtl = paint_whole(make_gallery(), 1.0F, false, true, 10);
  write(rtl, "settings-gallery_ug_96_light.png");
  EXPECT_EQ(written + 1, 9U);
}

// What a window of 1000 × 720 DIP shows of the page's top: the band, the header and the first rows.
TEST_F(GalleryPicturesTest, SettingsWindowPng) {
  const Gallery gallery = make_gallery();
  const std::vector<SettingsPage> pages{make_page("welcome", "Welcome", {}, IconKind::Sparkle), gallery.page};
  struct Case {
    const char* name;
    float scale;
    bool dark;
    bool rtl;
    std::uint8_t backdrop;
  };
  for (const Case& c : {Case{"settings-window_en_96_dark_dusk.png", 1, true, false, 10},
                        Case{"settings-window_en_144_light_dusk.png", 1.5F, false, false, 10},
                        Case{"settings-window_ug_144_light.png", 1.5F, false, true, 0}}) {
    const PaintedFrame frame = paint(pages, 1, gallery.values,
                                     {.width = 1000 * c.scale, .height = 720 * c.scale, .scale = c.scale,
                                      .backdrop = c.backdrop, .rtl = c.rtl, .dark = c.dark});
    write(frame, c.name);
  }
}

}  // namespace
}  // namespace tavn::settings_paint::window_tests
