// SPDX-License-Identifier: Apache-2.0
// The recents list as the screen shows it with a selected, a hovered row and its scroll thumb, at
// 96 and 144 DPI, light and dark, on Debian's fonts; probed (the drawn thumb is where the pointer
// grabs it, the rows' fills where the rows are) and written to TAVN_TEST_OUTPUT_DIR/
// translation-recents for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gfx/translation_shell/translation_shell.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/text_drawing.h"
#include "translation_pictures_fixture.h"
#include "ui/translation_history_input.h"

namespace tavn {
namespace {

using testdata::picture_word;

int channel_distance(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (const int shift : {0, 8, 16}) {
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

const std::vector<Recent>& rows() {
  static const std::vector<Recent> kRows{
      {"早上好", "Good morning", "cloud", "zh", "en"},
      {"The meeting moves to ten o'clock.", "会议改到十点。", "cloud", "en", "zh"},
      {"Сайн байна уу", "你好", "cloud", "mn_cyrl", "zh"},
      {"谢谢你的帮助", "Спасибо за помощь", "cloud", "zh", "ru"},
      {"See you tomorrow", "Маргааш уулзъя", "cloud", "en", "mn_cyrl"},
      {"天气很好", "The weather is fine", "cloud", "auto", "en"},
      {"Where is the station?", "车站在哪里？", "cloud", "en", "zh"},
      {"Доброе утро", "早上好", "cloud", "ru", "zh"},
      {"我们明天出发", "We leave tomorrow", "cloud", "zh", "en"},
      {"A cup of tea, please", "请来一杯茶", "cloud", "en", "zh"},
      {"草原很美", "The grassland is beautiful", "cloud", "zh", "en"},
      {"Thank you", "谢谢", "cloud", "en", "zh"},
  };
  return kRows;
}

class RecentsListPictures : public testdata::TranslationPicturesTest {
 protected:
  void make_in(bool dark, std::uint32_t dpi) {
    join_workers();
    destroy_translation_window(std::move(state_));
    Settings settings = *current_settings(*store_);
    settings.theme = dark ? ThemeMode::Dark : ThemeMode::Light;
    install_snapshot(*store_, settings);
    ASSERT_TRUE(set_monitors({Monitor{testdata::kTranslationScreen, testdata::kTranslationWorkArea, dpi}}));
    set_caret({120, 90, 2, 20, dpi, false});
    ASSERT_TRUE(make_window());
    open_window();
    state_->recents = rows();
    relayout_translation_window(*state_, dpi);
    pump();
  }

  // Row 4 opened and focused, the list scrolled so that it shows, the pointer over row 6.
  void play() {
    const WindowHandle list = state_->recents_list;
    (void)set_focus(list);
    open_recent_entry(*state_, 4);
    const HistoryListMetrics m = history_list_metrics(*state_);
    set_history_scroll(*state_, m.geometry.row_tops[3]);
    const float hover_y = m.geometry.row_tops[6] + m.heights[6] / 2.0F - state_->recents_scroll;
    (void)send_message(list, kWmMouseMove, 0, make_point_lparam(20, static_cast<std::int32_t>(hover_y)));
    pump();
  }

  // The thumb's column holds nothing but the thumb: what is drawn there differs from the panel
  // exactly over the rectangle the pointer grabs, and the thumb's middle is solid.
  void probe_thumb(const WindowImage& image, const ToolWindowColors& colors) {
    const HistoryListMetrics m = history_list_metrics(*state_);
    ASSERT_TRUE(m.geometry.thumb && m.geometry.track);
    const PixelBox thumb = *m.geometry.thumb;
    const std::uint32_t panel = picture_word(colors.surface_alt);
    const auto from_x = static_cast<std::uint32_t>(m.geometry.content_width);
    std::int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = from_x; x < image.width; ++x) {
        if (channel_distance(image.words[static_cast<std::size_t>(y) * image.width + x], panel) < 3) continue;
        left = std::min(left, static_cast<std::int32_t>(x));
        right = std::max(right, static_cast<std::int32_t>(x) + 1);
        top = std::min(top, static_cast<std::int32_t>(y));
        bottom = std::max(bottom, static_cast<std::int32_t>(y) + 1);
      }
    }
    EXPECT_EQ(left, static_cast<std::int32_t>(std::floor(thumb.x)));
    EXPECT_EQ(right, static_cast<std::int32_t>(std::ceil(thumb.x + thumb.width)));
    // Along the track the ends are round: a last pixel the cap barely touches may stay clear.
    EXPECT_LT(std::abs(static_cast<float>(top) - thumb.y), 1.0F) << thumb.y;
    EXPECT_LT(std::abs(static_cast<float>(bottom) - (thumb.y + thumb.height)), 1.0F) << thumb.y + thumb.height;
    const std::uint32_t solid = picture_word(blend_over(colors.surface_alt, translation_thumb_colour(colors, false)));
    const auto middle = static_cast<std::uint32_t>(thumb.x + thumb.width / 2.0F);
    for (auto y = static_cast<std::uint32_t>(std::ceil(thumb.y + thumb.width));
         y + thumb.width < thumb.y + thumb.height; ++y) {
      EXPECT_LE(channel_distance(image.words[static_cast<std::size_t>(y) * image.width + middle], solid), 3) << y;
    }
    // The bar the pointer hits is the track the thumb runs in.
    EXPECT_TRUE(recents_bar_hit(m.geometry, thumb.x + thumb.width / 2.0F, thumb.y + 1.0F, m.s));
    EXPECT_EQ(m.geometry.track->x, thumb.x);
    EXPECT_EQ(m.geometry.track->width, thumb.width);
  }

  // The selected row is filled with the surface and the hovered one tinted, each at its place.
  void probe_rows(const WindowImage& image, const ToolWindowColors& colors) {
    const HistoryListMetrics m = history_list_metrics(*state_);
    const auto at = [&](std::size_t row) {
      const float y = m.geometry.row_tops[row] - state_->recents_scroll + m.s * 3.0F;
      return image.words[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(m.geometry.content_width / 2.0F)];
    };
    EXPECT_LE(channel_distance(at(4), picture_word(colors.surface)), 2);
    EXPECT_LE(channel_distance(at(6), picture_word(blend_over(colors.surface_alt, recents_hover_fill(colors)))), 2);
    EXPECT_LE(channel_distance(at(5), picture_word(colors.surface_alt)), 2);
  }

  static Color blend_over(const Color& under, const Color& over) {
    const auto mix = [&](float a, float b) { return a * (1.0F - over.a) + b * over.a; };
    return Color{mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), 1.0F};
  }
};

TEST_F(RecentsListPictures, TheListWithASelectedAndAHoveredRowAndItsThumb) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "translation-recents";
  std::filesystem::create_directories(folder);
  std::size_t written = 0;
  for (const bool dark : {false, true}) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      const std::string name = std::string("recents-") + (dark ? "dark-" : "light-") + std::to_string(dpi);
      SCOPED_TRACE(name);
      make_in(dark, dpi);
      play();
      ASSERT_EQ(state_->recents_selected, 4U);
      ASSERT_EQ(state_->recents_hover, 6U);
      ASSERT_EQ(state_->dpi, dpi);
      const std::optional<WindowFrame> frame = window_frame(state_->recents_list);
      ASSERT_TRUE(frame);
      const ToolWindowColors colors = current_tool_window_colors(*store_);
      probe_thumb(frame->image, colors);
      probe_rows(frame->image, colors);
      ASSERT_TRUE(write_window_frame_png(state_->recents_list, (folder / (name + ".png")).string()));
      const std::optional<WindowImage> whole = compose_window_image(state_->hwnd);
      ASSERT_TRUE(whole);
      ASSERT_TRUE(write_window_image_png(*whole, (folder / (name + "-window.png")).string()));
      ++written;
    }
  }
  EXPECT_EQ(written, 4U);
}

}  // namespace
}  // namespace tavn
