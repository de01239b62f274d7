// SPDX-License-Identifier: Apache-2.0
#include "gfx/bicubic_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/paint.h"
#include "pixel_near.h"

namespace tavn {
namespace {

// Opaque pixels of varied colour, so that any mix of neighbours would show.
Pixmap varied(std::uint32_t width, std::uint32_t height) {
  Pixmap picture = *Pixmap::create(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      picture.set_pixel(x, y, {static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(x * 5 + y * 71),
                               static_cast<std::uint8_t>((x ^ y) * 29), 255});
    }
  }
  return picture;
}

TEST(BicubicScale, AtScaleOneItCopiesAndOffsetsShiftByWholePixels) {
  const Pixmap source = varied(23, 17);
  Pixmap copy = *Pixmap::create(23, 17);
  draw_scaled_bicubic(copy, source, 1.0F, 0.0F, 0.0F);
  EXPECT_EQ(copy, source);

  Pixmap shifted = *Pixmap::create(10, 8);
  draw_scaled_bicubic(shifted, source, 1.0F, 3.0F, 2.0F);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 10; ++x) ASSERT_EQ(shifted.pixel(x, y), source.pixel(x + 3, y + 2)) << x << "," << y;
  }
}

TEST(BicubicScale, OvershootStaysAValidPremultipliedPixel) {
  // Translucent red squares on opaque black, enlarged: beside an edge the filter's lobes push the
  // red up and the alpha down, and colour must not come to exceed alpha or wrap around.
  Pixmap source = *Pixmap::create(8, 8);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      source.set_pixel(x, y, ((x / 4) + (y / 4)) % 2 == 0 ? Rgba8{200, 0, 0, 200} : Rgba8{0, 0, 0, 255});
    }
  }
  Pixmap large = *Pixmap::create(64, 64);
  draw_scaled_bicubic(large, source, 8.0F, 0.0F, 0.0F);
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const Rgba8 p = large.pixel(x, y);
      ASSERT_LE(p.r, p.a);
      ASSERT_EQ(p.g, 0);
    }
  }
  EXPECT_TRUE(testdata::near(large.pixel(16, 16), Rgba8{200, 0, 0, 200}, 1));
  EXPECT_TRUE(testdata::near(large.pixel(48, 16), Rgba8{0, 0, 0, 255}, 1));
}

TEST(BicubicScale, AScaleThatIsNotPositiveDrawsNothing) {
  const Pixmap source = varied(4, 4);
  for (const float scale : {0.0F, -1.0F, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    Pixmap target = *Pixmap::create(4, 4);
    draw_scaled_bicubic(target, source, scale, 0.0F, 0.0F);
    EXPECT_EQ(target, *Pixmap::create(4, 4)) << scale;
  }
}

}  // namespace
}  // namespace tavn
