// SPDX-License-Identifier: Apache-2.0
// The result view as the screen shows it: a long Chinese result scrolled half way down, an Uyghur
// result at its right end and a traditional Mongolian result at its left end, at 96 and 144 DPI on Debian's fonts.
// Each picture is probed (the drawn thumb covers exactly what a press takes) and written to
// TAVN_TEST_OUTPUT_DIR/translation-result for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "gfx/window_text_services.h"
#include "platform/window_system/frame_png.h"
#include "translation_result_view_fixture.h"

namespace tavn {
namespace {

enum class Scene { chinese_half_way, uyghur_right_end, mongolian };

class TranslationResultViewPictures : public testdata::TranslationResultViewTest {
 protected:
  void install_fonts(testdata::FontFolders& folders) override { testdata::install_every_debian_font(folders); }
  void SetUp() override {
    TranslationResultViewTest::SetUp();
    install_window_text_services([this] { return folders_.store(font_log_); });
  }
  void TearDown() override {
    TranslationResultViewTest::TearDown();
    remove_window_text_services();
  }

  void play(Scene scene) {
    switch (scene) {
      case Scene::chinese_half_way: {
        state_->target_choice = 0;
        std::string text;
        for (int i = 0; i < 30; ++i) text += "第" + std::to_string(i + 1) + "段：早上好！会议十点改到二楼举行。\n";
        show(text);
        ASSERT_GT(state_->result_scroll_max_y, 0.0F);
        (void)send_message(state_->result_view, kWmVScroll,
                           kSbThumbPosition | (static_cast<std::uintptr_t>(state_->result_scroll_max_y / 2) << 16), 0);
        break;
      }
      case Scene::uyghur_right_end: {
        state_->target_choice = 3;
        std::string text;
        for (int i = 0; i < 8; ++i) text += "ئۇيغۇرچەتەرجىمە";
        show(text + "\nياخشىمۇسىز");
        ASSERT_GT(state_->result_scroll_max_x, 0.0F);
        break;
      }
      case Scene::mongolian: {
        state_->target_choice = 1;
        std::string text;
        for (int i = 0; i < 30; ++i) text += "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\n";
        show(text);
        break;
      }
    }
    pump();
  }

  // The thumb the view drew: the pixels of the bar's column (or row) darker than the surface
  // around it, as one run that a press at its first and last pixel grabs and one past it does not.
  void expect_drawn_thumb_is_hit(const WindowImage& picture, bool vertical) {
    const PaneScrollbars bars = result_view_scrollbars(*state_);
    const std::optional<PaneScrollbar>& bar = vertical ? bars.vertical : bars.horizontal;
    ASSERT_TRUE(bar);
    const auto across = static_cast<std::uint32_t>(bar->thumb.cross + bar->thumb.thickness / 2);
    const std::uint32_t length = vertical ? picture.height : picture.width;
    const auto at = [&](std::uint32_t along) {
      return vertical ? picture.words[static_cast<std::size_t>(along) * picture.width + across]
                      : picture.words[static_cast<std::size_t>(across) * picture.width + along];
    };
    const std::uint32_t surface = at(static_cast<std::uint32_t>(bar->track.start) - 1);
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::uint32_t i = static_cast<std::uint32_t>(bar->track.start);
         i < static_cast<std::uint32_t>(bar->track.start + bar->track.length) && i < length; ++i) {
      if (at(i) == surface) continue;
      if (first < 0) first = i;
      last = i;
    }
    ASSERT_GE(first, 0);
    // Anti-aliased ends: the drawn run lies within a pixel of the thumb's span.
    EXPECT_LE(std::abs(static_cast<float>(first) - bar->thumb.start), 1.0F);
    EXPECT_LE(std::abs(static_cast<float>(last + 1) - (bar->thumb.start + bar->thumb.length)), 1.0F);
    const float mid_across = bar->thumb.cross + bar->thumb.thickness / 2;
    const auto grab_at = [&](float along) {
      return vertical ? grab_scroll_thumb(bars, mid_across, along, 4.0F * translation_paint_scale(state_->dpi))
                      : grab_scroll_thumb(bars, along, mid_across, 4.0F * translation_paint_scale(state_->dpi));
    };
    const auto on_thumb = [&](float along) {
      const std::optional<ThumbGrab> g = grab_at(along);
      return g && std::abs(g->grab - (along - bar->thumb.start)) < 1e-3F;
    };
    EXPECT_TRUE(on_thumb(bar->thumb.start));
    EXPECT_TRUE(on_thumb(bar->thumb.start + bar->thumb.length - 0.01F));
    EXPECT_FALSE(on_thumb(bar->thumb.start + bar->thumb.length + 1.0F));
    if (bar->thumb.start >= bar->track.start + 1.0F) {
      EXPECT_FALSE(on_thumb(bar->thumb.start - 1.0F));
    }
  }
};

TEST_F(TranslationResultViewPictures, EachSceneShowsItsThumbWhereAPressTakesItAndIsWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "translation-result";
  std::filesystem::create_directories(folder);
  struct Named {
    Scene scene;
    const char* name;
  };
  int written = 0;
  for (const std::uint32_t dpi : {96U, 144U}) {
    for (const Named n : {Named{Scene::chinese_half_way, "zh-half-way"}, Named{Scene::uyghur_right_end, "ug-right-end"},
                          Named{Scene::mongolian, "mvf-vertical"}}) {
      const std::string name = std::string(n.name) + "-" + std::to_string(dpi) + ".png";
      SCOPED_TRACE(name);
      at_dpi(dpi);
      play(n.scene);
      const std::optional<WindowImage> picture = print_client(state_->result_view);
      ASSERT_TRUE(picture);
      switch (n.scene) {
        case Scene::chinese_half_way:
          EXPECT_NEAR(scroll_y(), state_->result_scroll_max_y / 2, 1.0F);
          expect_drawn_thumb_is_hit(*picture, true);
          break;
        case Scene::uyghur_right_end:
          EXPECT_FLOAT_EQ(scroll_x(), state_->result_scroll_max_x);
          expect_drawn_thumb_is_hit(*picture, false);
          break;
        case Scene::mongolian:
          EXPECT_TRUE(state_->result_layout->vertical);
          EXPECT_FLOAT_EQ(scroll_x(), 0.0F);
          ASSERT_GT(state_->result_scroll_max_x, 0.5F);
          expect_drawn_thumb_is_hit(*picture, false);
          break;
      }
      ASSERT_TRUE(write_window_image_png(*picture, (folder / name).string()));
      ++written;
    }
  }
  EXPECT_EQ(written, 6);
}

}  // namespace
}  // namespace tavn
