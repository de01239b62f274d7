// SPDX-License-Identifier: Apache-2.0
// The window with its text fields as the screen shows it, at 96 and 144 DPI: each field over the
// box the page draws for it, written into the build tree's settings-pages folder as
// text_fields_<dpi>.png for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "../layout/text_test_fonts.h"
#include "gfx/pixmap.h"
#include "gfx/window_text_services.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_painting.h"
#include "text_field_fixture.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

FontStore debian_fonts() {
  static auto* const store = new settings_layout::testing_fonts::DebianFontStore;
  return store->folders.store(store->log);
}

std::uint32_t opaque_word(const Color& c) {
  return 0xFF000000U | (std::uint32_t{color_byte(c.r)} << 16) | (std::uint32_t{color_byte(c.g)} << 8) |
         std::uint32_t{color_byte(c.b)};
}

std::uint32_t word_at(const WindowImage& image, std::int32_t x, std::int32_t y) {
  return image.words[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
}

class TextFieldPictures : public testing::TextFieldWindowTest {
 protected:
  void before_create() override {
    WindowStateSources with_fonts = sources(testing::apps_light);
    with_fonts.make_fonts = debian_fonts;
    replace_window_state_sources(with_fonts);
    install_window_text_services(debian_fonts);
  }
  void TearDown() override {
    remove_window_text_services();
    TextFieldWindowTest::TearDown();
  }
};

TEST_F(TextFieldPictures, EachFieldSitsOverItsDrawnBoxAtBothScales) {
  const std::filesystem::path folder = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(folder);
  with_state([](SettingsWindowState& s) {
    s.settings.ui_language = UiLanguage::Zh;
    s.text_values = {{"ux.txt.device_name", "书房的电脑"},
                     {"ux.txt.tr_input", "你好，世界。\r\nA second line of text to translate."},
                     {"ux.txt.login_phone", "13800138000"}};
  });
  for (const std::uint32_t dpi : {96U, 144U}) {
    const std::string name = "text_fields_" + std::to_string(dpi) + ".png";
    SCOPED_TRACE(name);
    const float scale = static_cast<float>(dpi) / 96.0F;
    // The window moves to a monitor of that DPI, at 1000 × 720 device-independent pixels.
    const auto width = static_cast<std::int32_t>(1000 * scale);
    const auto height = static_cast<std::int32_t>(720 * scale);
    WindowRect suggested{100, 100, 100 + width + 16, 100 + height + 8};
    show_field_pages();
    (void)send_message(window_, kWmDpiChanged, dpi | (dpi << 16), reinterpret_cast<std::intptr_t>(&suggested));
    (void)process_queued_messages();
    ASSERT_EQ(field_windows().size(), 4U);
    for (const WindowHandle f : field_windows()) ASSERT_TRUE(redraw_window(f));
    ASSERT_TRUE(redraw_window(window_));
    for (const WindowHandle f : field_windows()) ASSERT_TRUE(redraw_window(f));

    const std::optional<WindowImage> composed = compose_window_image(window_);
    ASSERT_TRUE(composed.has_value());
    ASSERT_EQ(composed->width, static_cast<std::uint32_t>(width));
    ASSERT_TRUE(write_window_image_png(*composed, (folder / name).string()).has_value());
    const WindowImage page = window_frame(window_)->image;

    with_state([&](SettingsWindowState& s) {
      EXPECT_FLOAT_EQ(s.scale, scale);
      const std::uint32_t well = opaque_word(s.palette.hovered);
      for (const TextField& f : s.text_fields) {
        SCOPED_TRACE(f.row_id);
        const auto item = std::ranges::find_if(s.layout.items, [&](const settings_layout::HitItem& i) {
          return i.kind == settings_layout::HitKind::FieldHit && i.row == f.row;
        });
        ASSERT_NE(item, s.layout.items.end());
        const FieldBox box = text_field_box(item->rect, scale, f.row_id == "ux.txt.tr_input");
        EXPECT_EQ(place_of(f.window), box);
        // The box lies on the drawn well, clear of its rounded corners, and the field's own
        // background is the well's colour, so the two read as one.
        const std::int32_t right = box.x + box.width - 1;
        const std::int32_t bottom = box.y + box.height - 1;
        for (const auto& [x, y] :
             {std::pair{box.x, box.y}, std::pair{right, box.y}, std::pair{box.x, bottom}, std::pair{right, bottom}}) {
          EXPECT_EQ(word_at(page, x, y), well) << "the page's well under " << x << "," << y;
          EXPECT_EQ(word_at(*composed, x, y), well) << "the field's background at " << x << "," << y;
        }
        // The well begins where the layout's item does: the field is inset from its edge.
        const std::int32_t middle = box.y + box.height / 2;
        const auto well_left = static_cast<std::int32_t>(std::ceil(item->rect.x));
        EXPECT_EQ(word_at(page, well_left + 1, middle), well);
        EXPECT_NE(word_at(page, well_left - 2, middle), well);
        EXPECT_GT(box.x - well_left, 0);
      }
    });
  }
}

}  // namespace
}  // namespace tavn::settings_window
