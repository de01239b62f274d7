// SPDX-License-Identifier: Apache-2.0
#include "window/nc_hit_test.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "window/caption_buttons.h"

namespace tavn::settings_window {
namespace {

using settings_layout::PageLayout;
using settings_layout::Rect;

// A 1000 × 720 client: a navigation column whose entries begin at y 60, a body below a 48-pixel
// header, and the three caption buttons at the top right.
PageLayout frame_layout() {
  PageLayout layout;
  layout.nav_rect = Rect{0, 0, 240, 720};
  layout.nav_top = 60;
  layout.body_rect = Rect{240, 48, 760, 672};
  layout.caption_buttons = {Rect{862, 0, 46, 32}, Rect{908, 0, 46, 32}, Rect{954, 0, 46, 32}};
  return layout;
}

constexpr WindowRect kClient{0, 0, 1000, 720};
constexpr std::int32_t kBand = 8;

struct HitCase {
  std::string name;
  WindowPoint point;
  bool maximized;
  std::optional<std::intptr_t> code;
};

TEST(NcHitTest, AnswersEveryRegionOfTheClient) {
  const PageLayout layout = frame_layout();
  const std::vector<HitCase> cases = {
      {"top left corner", {3, 3}, false, kHtTopLeft},
      {"top edge", {500, 3}, false, kHtTop},
      {"top right corner", {997, 3}, false, kHtTopRight},
      {"last pixel of the left corner", {7, 7}, false, kHtTopLeft},
      {"first pixel past the left corner", {8, 7}, false, kHtTop},
      {"first pixel of the right corner", {992, 7}, false, kHtTopRight},
      {"below the band", {500, 8}, false, kHtCaption},
      {"band over the close button", {980, 2}, false, kHtTop},
      {"maximized: no band", {3, 3}, true, kHtCaption},
      {"maximized: the close button reaches the top", {997, 3}, true, kHtClose},
      {"minimize", {870, 20}, false, kHtMinButton},
      {"maximize", {930, 20}, false, kHtMaxButton},
      {"close", {999, 31}, false, kHtClose},
      {"just below the buttons", {930, 32}, false, kHtCaption},
      {"header over the body", {600, 20}, false, kHtCaption},
      {"column above its entries", {100, 30}, false, kHtCaption},
      {"navigation entry", {100, 60}, false, kHtClient},
      {"body", {600, 300}, false, kHtClient},
      {"left of the client", {-1, 300}, false, std::nullopt},
      {"above the client", {500, -1}, false, std::nullopt},
      {"right edge is outside", {1000, 300}, false, std::nullopt},
      {"bottom edge is outside", {500, 720}, true, std::nullopt},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(nc_hit_test(c.point, kClient, kBand, c.maximized, &layout), c.code) << c.name;
  }
}

TEST(NcHitTest, WithoutWindowStateBelowTheBandIsClient) {
  EXPECT_EQ(nc_hit_test({930, 20}, kClient, kBand, false, nullptr), kHtClient);
  EXPECT_EQ(nc_hit_test({500, 3}, kClient, kBand, false, nullptr), kHtTop);
  EXPECT_EQ(nc_hit_test({-5, 3}, kClient, kBand, false, nullptr), std::nullopt);
}

TEST(NcHitTest, TheBandIsAsThickAsTheBottomFrame) {
  const PageLayout layout = frame_layout();
  EXPECT_EQ(nc_hit_test({500, 11}, kClient, 12, false, &layout), kHtTop);
  EXPECT_EQ(nc_hit_test({500, 12}, kClient, 12, false, &layout), kHtCaption);
  EXPECT_EQ(nc_hit_test({500, 0}, kClient, 0, false, &layout), kHtCaption);
}

TEST(NcHitTest, TopResizeBand) {
  EXPECT_EQ(top_resize_band(728, 720), 8);
  EXPECT_EQ(top_resize_band(720, 728), 0) << "never negative";
  EXPECT_EQ(top_resize_band(std::nullopt, 720), 0);
  EXPECT_EQ(top_resize_band(728, std::nullopt), 0);
  EXPECT_EQ(top_resize_band(INT32_MAX, INT32_MIN), INT32_MAX);
}

TEST(CaptionButtonAt, FindsTheButtonByItsHalfOpenRectangle) {
  const PageLayout layout = frame_layout();
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 862, 0), CaptionButton::minimize);
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 907.9F, 31.9F), CaptionButton::minimize);
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 908, 0), CaptionButton::maximize);
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 954, 10), CaptionButton::close);
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 954, 32), CaptionButton::none);
  EXPECT_EQ(caption_button_at(layout.caption_buttons, 861.9F, 10), CaptionButton::none);
}

}  // namespace
}  // namespace tavn::settings_window
