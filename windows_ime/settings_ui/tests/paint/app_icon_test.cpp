// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "paint/app_icon_image.h"
#include "paint/icons.h"
#include "paint/primitives.h"
#include "paint_probes.h"

namespace tavn::settings_paint {
namespace {

TEST(AppIcon, TheCarriedPictureIsA256SquareBlueTileWithAWhiteLetter) {
  const auto bytes = embedded_app_icon_png();
  ASSERT_GT(bytes.size(), 1000U);
  const auto icon = decode_app_icon(bytes);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width(), 256U);
  EXPECT_EQ(icon->height(), 256U);
  // Transparent outside the rounded tile, opaque blue on it, white on the T's stem.
  EXPECT_EQ(icon->pixel(2, 2).a, 0);
  EXPECT_EQ(icon->pixel(253, 2).a, 0);
  const Rgba8 tile = icon->pixel(60, 200);
  EXPECT_EQ(tile.a, 255);
  EXPECT_GT(tile.b, tile.r + 100);
  EXPECT_EQ(icon->pixel(102, 150), (Rgba8{255, 255, 255, 255}));
}

TEST(AppIcon, BytesThatDoNotDecodeGiveNoPicture) {
  const auto good = embedded_app_icon_png();
  std::vector<std::uint8_t> swapped(good.begin(), good.end());
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  const std::vector<std::vector<std::uint8_t>> broken{swapped, cut, {}};
  for (const auto& bytes : broken) EXPECT_FALSE(decode_app_icon(bytes)) << bytes.size();
}

TEST(AppIcon, ThePixmapIsDecodedOnceAndKept) {
  const Pixmap* first = app_icon_pixmap();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(app_icon_pixmap(), first);
  EXPECT_EQ(first->width(), 256U);
}

TEST(DrawAppIcon, ThePictureLandsPixelForPixelAtItsSizeAndScaledIntoASmallerBox) {
  Pixmap whole = *Pixmap::create(256, 256);
  draw_app_icon(whole, {0, 0, 256, 256}, 0);
  const Pixmap& icon = *app_icon_pixmap();
  for (const auto& [x, y] : {std::pair{102U, 150U}, std::pair{60U, 200U}, std::pair{128U, 128U}, std::pair{2U, 2U}}) {
    EXPECT_TRUE(testdata::channels_near(whole.pixel(x, y), icon.pixel(x, y), 2)) << x << "," << y;
  }
  // Into a 64 box at (10, 20): a quarter of the size, nothing outside the box.
  Pixmap small = *Pixmap::create(100, 100);
  draw_app_icon(small, {10, 20, 64, 64}, 8);
  EXPECT_TRUE(testdata::channels_near(small.pixel(10 + 25, 20 + 38), Rgba8{255, 255, 255, 255}, 8));
  for (std::uint32_t y = 0; y < 100; ++y) {
    for (std::uint32_t x = 0; x < 100; ++x) {
      if (x < 10 || x >= 74 || y < 20 || y >= 84) {
        EXPECT_EQ(small.pixel(x, y).a, 0) << x << "," << y;
      }
    }
  }
}

// An opaque picture, red in its left half and blue in its right, shows the stretch and the clip.
TEST(DrawRoundedPicture, StretchesThePictureOverTheBoxAndClipsItToTheRoundedBox) {
  Pixmap picture = *Pixmap::create(32, 32);
  fill_box(picture, {0, 0, 16, 32}, {1, 0, 0, 1});
  fill_box(picture, {16, 0, 16, 32}, {0, 0, 1, 1});
  Pixmap target = *Pixmap::create(100, 60);
  draw_rounded_picture(target, &picture, {10, 10, 64, 32}, 16);
  EXPECT_EQ(target.pixel(26, 26), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(target.pixel(58, 26), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(target.pixel(40, 10), (Rgba8{255, 0, 0, 255}));  // the top edge, straight
  // The pill's ends cut the corners: the corner pixels stay empty, as does everything outside.
  for (const auto& [x, y] : {std::pair{10U, 10U}, std::pair{73U, 10U}, std::pair{10U, 41U}, std::pair{73U, 41U},
                             std::pair{9U, 26U}, std::pair{74U, 26U}, std::pair{40U, 9U}, std::pair{40U, 42U}}) {
    EXPECT_EQ(target.pixel(x, y).a, 0) << x << "," << y;
  }
  Pixmap untouched = *Pixmap::create(100, 60);
  draw_rounded_picture(untouched, nullptr, {10, 10, 64, 32}, 16);
  EXPECT_EQ(testdata::painted_pixels(untouched), 0U);
}

}  // namespace
}  // namespace tavn::settings_paint

namespace tavn::settings_paint {
namespace {

// The resampled icon is kept per size and per offset within a pixel: a whole-pixel move only
// moves the picture, a half-pixel move draws it anew.
TEST(DrawAppIcon, AKeptResamplingFollowsTheBoxsOffsetWithinAPixel) {
  const auto draw_at = [](float x, float y) {
    Pixmap target = *Pixmap::create(64, 64);
    draw_app_icon(target, {x, y, 22, 22}, 5);
    return target;
  };
  const Pixmap first = draw_at(10, 12);
  const Pixmap again = draw_at(10, 12);
  EXPECT_TRUE(std::ranges::equal(first.words(), again.words()));
  const Pixmap moved = draw_at(13, 15);
  for (std::uint32_t y = 0; y < 40; ++y) {
    for (std::uint32_t x = 0; x < 40; ++x) ASSERT_EQ(moved.pixel(x + 3, y + 3), first.pixel(x, y)) << x << "," << y;
  }
  const Pixmap half = draw_at(10.5F, 12);
  EXPECT_NE(half.pixel(10, 20), first.pixel(10, 20));
  EXPECT_NE(half.pixel(21, 23), first.pixel(21, 23));
}

}  // namespace
}  // namespace tavn::settings_paint
