// SPDX-License-Identifier: Apache-2.0
#include "gfx/glyph_fill.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/paint.h"

namespace tavn {
namespace {

// An outer contour with slanted edges (curved ones when asked) and a counter-wound hole, as glyph
// outlines hold them.
Path shape(float dx, float dy, bool curved = false) {
  PathBuilder b;
  b.move_to(dx + 2, dy + 2);
  b.line_to(dx + 30, dy + 2);
  if (curved) {
    b.quad_to(dx + 38, dy + 2, dx + 38, dy + 10);
  } else {
    b.line_to(dx + 38, dy + 10);
  }
  b.line_to(dx + 38, dy + 30);
  if (curved) {
    b.cubic_to(dx + 30, dy + 34, dx + 10, dy + 34, dx + 2, dy + 30);
  } else {
    b.line_to(dx + 2, dy + 33);
  }
  b.close();
  b.move_to(dx + 10, dy + 10);
  b.line_to(dx + 10, dy + 20);
  b.line_to(dx + 20, dy + 20);
  b.line_to(dx + 20, dy + 10);
  b.close();
  return *std::move(b).finish();
}

// The general fill flattens curves more coarsely and samples its coverage (15 rows a pixel) where
// this one works out exact areas, so only straight edges are compared, and loosely.
TEST(FillGlyphPath, CoversAsTheGeneralFillDoes) {
  const Color colour{0.2F, 0.4F, 0.8F, 0.9F};
  for (const auto& [dx, dy] : {std::pair{0.0F, 0.0F}, {0.3F, 0.7F}, {-12.5F, -6.25F}, {20.0F, 25.0F}}) {
    Pixmap glyph = *Pixmap::create(48, 48);
    Pixmap general = *Pixmap::create(48, 48);
    for (Pixmap* p : {&glyph, &general}) {
      for (std::uint32_t& word : p->words()) word = pack_pixel({10, 200, 30, 255});
    }
    fill_glyph_path(glyph, shape(dx, dy), colour);
    fill_path(general, shape(dx, dy), Paint{colour});
    int worst = 0;
    for (std::uint32_t y = 0; y < 48; ++y) {
      for (std::uint32_t x = 0; x < 48; ++x) {
        const Rgba8 a = glyph.pixel(x, y);
        const Rgba8 b = general.pixel(x, y);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      }
    }
    EXPECT_LE(worst, 10) << dx << "," << dy;
    if (dx == 0.0F) {
      EXPECT_EQ(glyph.pixel(5, 5), general.pixel(5, 5)) << "inside the shape, exactly";
      EXPECT_EQ(glyph.pixel(15, 15), (Rgba8{10, 200, 30, 255})) << "the hole is not filled";
    }
  }
}

TEST(FillGlyphPath, FarCoordinatesTakeTheGeneralFill) {
  Pixmap picture = *Pixmap::create(8, 8);
  PathBuilder b;
  b.move_to(-2.0e7F, -2.0e7F);
  b.line_to(2.0e7F, -2.0e7F);
  b.line_to(2.0e7F, 2.0e7F);
  b.line_to(-2.0e7F, 2.0e7F);
  b.close();
  fill_glyph_path(picture, *std::move(b).finish(), Color{1, 0, 0, 1});
  EXPECT_EQ(picture.pixel(4, 4), (Rgba8{255, 0, 0, 255}));
}

TEST(FillGlyphPath, CurvesKeepTheirInsideOutsideAndHole) {
  Pixmap picture = *Pixmap::create(48, 48);
  fill_glyph_path(picture, shape(0, 0, true), Color{0, 0, 0, 1});
  EXPECT_EQ(picture.pixel(5, 5).a, 255);
  EXPECT_EQ(picture.pixel(36, 20).a, 255);
  EXPECT_EQ(picture.pixel(15, 15).a, 0);
  EXPECT_EQ(picture.pixel(39, 20).a, 0);
  EXPECT_EQ(picture.pixel(20, 35).a, 0);
  // The quadratic corner passes through (35.1, 3.3) and leaves (37, 3) outside.
  EXPECT_GT(picture.pixel(35, 3).a, 0);
  EXPECT_LT(picture.pixel(35, 3).a, 255);
  EXPECT_EQ(picture.pixel(37, 3).a, 0);
}

}  // namespace
}  // namespace tavn
