// SPDX-License-Identifier: Apache-2.0
// The fixture colour font's glyphs painted through the table reader and the painter, probed at
// points whose colours follow from the glyphs' boxes and palette.
#include "gfx/colr_walk.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "font_fixture/font_fixture.h"
#include "gfx/glyph_raster.h"
#include "gfx/png.h"
#include "gfx/text_shaping.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

std::unique_ptr<FontFace> colr_face() {
  const std::string bytes = testdata::read_file(testdata::generated_font("fixture_colr.ttf"));
  auto face = parse_font_face(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_TRUE(face.has_value());
  return face ? std::move(*face) : nullptr;
}

std::uint16_t glyph_of(const FontFace& face, char32_t c) {
  hb_codepoint_t glyph = 0;
  EXPECT_TRUE(hb_font_get_nominal_glyph(face.shaping_font(), c, &glyph));
  return static_cast<std::uint16_t>(glyph);
}

// The glyph painted on a 100 × 80 picture, one pixel a 10 font units, y up in the font.
Pixmap painted(const FontFace& face, char32_t c, ColrColor foreground = {0, 0, 0, 255}) {
  ColrPainter painter(face, *Pixmap::create(100, 80), Transform{0.1F, 0.0F, 0.0F, -0.1F, 0.0F, 80.0F});
  walk_colr_glyph(face, glyph_of(face, c), foreground, painter);
  return std::move(painter).take_glyph_picture();
}

// The font-unit point (x, y) in pixels of that picture.
Rgba8 at(const Pixmap& p, float x, float y) {
  return p.pixel(static_cast<std::uint32_t>(x / 10.0F), static_cast<std::uint32_t>((800.0F - y) / 10.0F));
}

void expect_near(Rgba8 got, Rgba8 want, int tolerance, const char* what) {
  EXPECT_LE(std::abs(got.r - want.r), tolerance) << what;
  EXPECT_LE(std::abs(got.g - want.g), tolerance) << what;
  EXPECT_LE(std::abs(got.b - want.b), tolerance) << what;
  EXPECT_LE(std::abs(got.a - want.a), tolerance) << what;
}

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

TEST(ColrWalk, LayersAndSolidsPaintInOrderWithTheTextColourForItsEntry) {
  const auto face = colr_face();
  ASSERT_TRUE(face);
  EXPECT_TRUE(is_colr_glyph(*face, glyph_of(*face, 0xE000)));
  EXPECT_TRUE(is_colr_glyph(*face, glyph_of(*face, 0xE001)));
  EXPECT_FALSE(is_colr_glyph(*face, 0));
  const Pixmap v0 = painted(*face, 0xE000, {51, 153, 255, 255});
  expect_near(at(v0, 100, 100), kRed, 0, "bottom layer");
  expect_near(at(v0, 300, 250), {51, 153, 255, 255}, 0, "the text colour's layer");
  expect_near(at(v0, 500, 400), kBlue, 0, "top layer");
}

TEST(ColrWalk, PaintGraphsClipCompositeAndStop) {
  const auto face = colr_face();
  ASSERT_TRUE(face);
  struct Probe {
    char32_t glyph;
    float x, y;
    Rgba8 colour;
    int tolerance;
    const char* what;
  };
  const Probe probes[] = {
      // Stops stored 0.8 green, 0.2 red: sorted, red up to x 200 and green from x 800.
      {0xE001, 100, 400, kRed, 0, "linear, before the first stop"},
      {0xE001, 900, 400, kGreen, 0, "linear, after the last stop"},
      {0xE002, 450, 400, kRed, 8, "hard edge, left"},
      {0xE002, 550, 400, kBlue, 8, "hard edge, right"},
      {0xE007, 500, 400, kClear, 0, "a radial gradient of equal circles paints nothing"},
      {0xE009, 300, 400, kClear, 0, "nested clips: only one box covers"},
      {0xE009, 500, 400, kGreen, 0, "nested clips: both boxes cover"},
      {0xE009, 800, 400, kClear, 0, "nested clips: only the other box"},
      {0xE00A, 300, 300, kBlue, 0, "inside the clip box"},
      {0xE00A, 700, 700, kClear, 0, "outside the clip box"},
      {0xE00B, 500, 400, {128, 0, 0, 255}, 2, "grey multiplied onto red"},
      {0xE00C, 500, 400, kRed, 0, "what was painted before the cycle stays"},
      {0xE00D, 500, 400, kBlue, 0, "a variable solid at the default instance"},
      {0xE00E, 500, 400, kRed, 0, "a graph deeper than 64 paints stops before its end"},
  };
  for (const Probe& probe : probes) expect_near(at(painted(*face, probe.glyph), probe.x, probe.y), probe.colour, probe.tolerance, probe.what);

  // Reflect mirrors t 1..2 back to 1..0, repeat starts again. Pixel centres: x 255 is t 0.51,
  // x 745 is t 1.49 (reflected to 0.51) and x 755 is t 1.51 (repeated as 0.51).
  const Rgba8 middle = at(painted(*face, 0xE003), 255, 400);
  expect_near(at(painted(*face, 0xE003), 745, 400), middle, 2, "reflect at t 1.49 is t 0.51");
  expect_near(at(painted(*face, 0xE004), 755, 400), middle, 2, "repeat at t 1.51 is t 0.51");
  EXPECT_GT(at(painted(*face, 0xE003), 950, 400).r, 200) << "reflect near t 2 is back at red";
  EXPECT_GT(at(painted(*face, 0xE004), 950, 400).b, 200) << "repeat near t 2 is blue again";

  // The sweep turns a full circle: every pixel of the square away from the centre is painted.
  const Pixmap sweep = painted(*face, 0xE008);
  for (const auto& [x, y] : {std::pair{100.0F, 100.0F}, {900.0F, 100.0F}, {100.0F, 700.0F}, {900.0F, 700.0F}, {500.0F, 50.0F}}) {
    EXPECT_EQ(at(sweep, x, y).a, 255) << x << "," << y;
  }
  // The radial gradient with a start circle is computed pixel by pixel: red inside r0, blue at r1.
  const Pixmap radial = painted(*face, 0xE006);
  expect_near(at(radial, 505, 405), kRed, 2, "inside the start circle");
  expect_near(at(radial, 500, 795), kBlue, 40, "near the end circle");
}

// The fixture's colour glyphs in a row, drawn as text is: build/pictures/colour-glyphs.png.
TEST(ColrWalk, ThePictureOfEveryFixtureGlyph) {
  const auto face = colr_face();
  ASSERT_TRUE(face);
  FontChain chain;
  chain.append(face.get());
  std::string text;
  for (char32_t c = 0xE000; c <= 0xE00E; ++c) {
    // U+E000..U+E00E in UTF-8.
    text += static_cast<char>(0xEE);
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  const ShapedText shaped = shape_text(chain, text, 48, false);
  ASSERT_EQ(shaped.glyphs.size(), 15U);
  Pixmap picture = *Pixmap::create(static_cast<std::uint32_t>(shaped.width) + 20, 80);
  for (std::uint32_t& word : picture.words()) word = pack_pixel({255, 255, 255, 255});
  rasterize_glyph_run(picture, shaped, 48, 10, 10, Color{0.1F, 0.5F, 0.2F, 1.0F}, 0, nullptr);
  const auto png = encode_png(picture);
  ASSERT_TRUE(png);
  std::filesystem::create_directories(TAVN_PICTURES_DIR);
  std::ofstream(std::filesystem::path(TAVN_PICTURES_DIR) / "colour-glyphs.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

}  // namespace
}  // namespace tavn
