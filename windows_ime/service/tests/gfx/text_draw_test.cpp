// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/glyph_cache.h"
#include "gfx/glyph_raster.h"
#include "gfx/png.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;

// Components run from 0 to 1 with alpha last, so glyphs in this colour are opaque and leave a
// trace that the alpha sum in ink() can measure.
constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
constexpr std::string_view kUyghur = "\u0626\u06C7\u064A\u063A\u06C7\u0631";

// Adds up the alpha of columns left up to, but not including, right. The right edge is clamped to
// the picture, so the default takes the full width, and a left edge beyond the picture gives 0.
// Colour is ignored: the sum tells how much was painted, not what.
std::uint64_t ink(const Pixmap& picture, std::uint32_t left = 0, std::uint32_t right = UINT32_MAX) {
  std::uint64_t sum = 0;
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = left; x < std::min(right, picture.width()); ++x) sum += picture.pixel(x, y).a;
  }
  return sum;
}

// Compares whole pixels, colour and alpha, in columns left up to, but not including, right. The
// row count comes from a and nothing is clamped, so b must be at least as tall and both must be at
// least right pixels wide.
bool same_columns(const Pixmap& a, const Pixmap& b, std::uint32_t left, std::uint32_t right) {
  for (std::uint32_t y = 0; y < a.height(); ++y) {
    for (std::uint32_t x = left; x < right; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Members are built in the order they are declared: the folders and the log must exist before the
// store that is made from them, and they outlive it on destruction. Each test gets a new fixture,
// hence a blank canvas.
class GeneratedFontsDrawing : public ::testing::Test {
 protected:
  // Runs inside the initialiser of store_, so the fonts are in their folders before the store is
  // made. It is static because the fixture is still half built then, and it hands back the same
  // folders so the call can be chained.
  static FontFolders& filled(FontFolders& folders) {
    testdata::install_every_generated_font(folders);
    folders.install("colr.ttf", testdata::generated_font("fixture_colr.ttf"));
    return folders;
  }
  FontFolders folders_;
  CapturedLog log_;
  FontStore store_ = filled(folders_).store(log_);
  Pixmap canvas_ = *Pixmap::create(300, 60);
};

TEST_F(GeneratedFontsDrawing, AnEmptyLineDrawsNothing) {
  draw_text_line(canvas_, store_, "", 10, 40, 20, kBlack, BaseDirection::Automatic, 2);
  EXPECT_EQ(ink(canvas_), 0U);
  // The return value is the distance the pen moved, which for no text must be exactly 0 so that a
  // following run is not shifted.
  EXPECT_EQ(draw_text_run(canvas_, store_, Language::Zh, "", 10, 40, 20, kBlack, false, 0), 0.0F);
}

TEST_F(GeneratedFontsDrawing, EachRunStartsWhereTheLastEndedTheArabicOneRightToLeft) {
  const std::string text = "ab " + std::string(kUyghur) + " cd";
  draw_text_line(canvas_, store_, text, 10, 40, 20, kBlack, BaseDirection::Automatic, 0);
  const BidiLine runs = layout_bidi_lines(text, BaseDirection::Automatic);
  ASSERT_EQ(runs.size(), 3U);
  // Drawn one by one, each from the end of the one before, the runs give the same picture.
  Pixmap by_runs = *Pixmap::create(300, 60);
  float x = 10;
  for (const BidiRun& run : runs) {
    // The pen position before the run is kept because x is overwritten. The right-to-left run must
    // also return a positive advance, or the next run would be drawn over it.
    const float start = x;
    x += draw_text_run(by_runs, store_, run.language, run.text, x, 40, 20, kBlack, run.rtl, 0);
    EXPECT_GT(x, start);
  }
  EXPECT_TRUE(same_columns(canvas_, by_runs, 0, 300));
  EXPECT_TRUE(runs[1].rtl);
  // The advances of the separate runs, added to the starting pen of 10, must agree with the one
  // measured for the whole line; otherwise text placed by its measured width would not fit what is
  // drawn.
  EXPECT_FLOAT_EQ(x, 10 + text_advance(store_, text, 20, 0));
}

TEST_F(GeneratedFontsDrawing, BoldTakesTheBoldFaceUnstrokedAndStrokesTheRest) {
  const FontFace* bold = load_system_cjk_font(store_, kBoldChineseSystemFonts);
  const FontFace* latin = load_system_cjk_font(store_, kLatinSystemFonts);
  ASSERT_TRUE(bold && latin);
  struct StrokeCase {
    std::uint8_t weight;
    const FontFace* face;
    const FontFace* bold_face;
    float width;
  };
  // At size 20, weight 1 strokes every face by 0.022 × 20 = 0.44 px, the bold one included. Weight
  // 2 strokes by 0.045 × 20 = 0.9 px unless the face is the given bold face, which is heavy enough
  // by itself. Without a bold face to compare with, the same face is stroked, and weight 7 acts
  // like 2.
  const StrokeCase cases[] = {
      {0, latin, bold, 0.0F},          {1, latin, bold, 0.022F * 20},   {1, bold, bold, 0.022F * 20},
      {2, bold, bold, 0.0F},           {2, latin, bold, 0.045F * 20},   {2, latin, nullptr, 0.045F * 20},
      {2, bold, nullptr, 0.045F * 20}, {7, latin, nullptr, 0.045F * 20},
  };
  for (const StrokeCase& c : cases) EXPECT_FLOAT_EQ(synthetic_stroke_width(20, c.weight, *c.face, c.bold_face), c.width);

  // "你a" bold: the Chinese glyph is the bold face's own, as heavy as that face drawn plainly;
  // the Latin one is heavier than regular.
  Pixmap bold_text = *Pixmap::create(300, 60);
  draw_text_run(bold_text, store_, Language::Zh, "\u4F60a", 10, 40, 20, kBlack, false, 2);
  Pixmap plain_bold_face = *Pixmap::create(300, 60);
  FontChain bold_only;
  bold_only.append(bold);
  const ShapedText shaped = shape_text(bold_only, "\u4F60", 20, false);
  // This call takes the top of the line while draw_text_run takes the baseline, so the ascent is
  // subtracted from 40 to put both glyphs at the same height.
  rasterize_glyph_run(plain_bold_face, shaped, 20, 10, 40 - shaped.ascent, kBlack, 0, nullptr);
  // The pen starts at 10 and the Chinese character is one em, 20 px, wide, so columns 0 to 29 hold
  // it alone and the Latin letter starts at 30.
  EXPECT_TRUE(same_columns(bold_text, plain_bold_face, 0, 30));
  Pixmap regular_text = *Pixmap::create(300, 60);
  draw_text_run(regular_text, store_, Language::Zh, "\u4F60a", 10, 40, 20, kBlack, false, 0);
  EXPECT_GT(ink(bold_text, 30, 45), ink(regular_text, 30, 45));
  // Without this difference the match with the bold face above would not show which face was
  // chosen.
  EXPECT_NE(ink(regular_text, 0, 30), ink(bold_text, 0, 30)) << "the bold face is not the regular one";
}

TEST_F(GeneratedFontsDrawing, ColourGlyphsTakeTheTextColourAreClippedAndNeverStroked) {
  const FontFace* colr = load_named_font(store_, "colr.ttf");
  ASSERT_TRUE(colr);
  FontChain chain;
  chain.append(colr);
  const ShapedText glyph = shape_text(chain, "\uE000", 40, false);
  ASSERT_EQ(glyph.glyphs.size(), 1U);
  const Color text{0.2F, 0.6F, 1.0F, 1.0F};
  Pixmap left = *Pixmap::create(100, 60);
  Pixmap right = *Pixmap::create(100, 60);
  // The pens are 10 px apart, at -5 and 5, so column x here must equal column x + 10 of the other
  // picture, and what hangs over the left edge is simply cut. The weights differ too, 2 against 0,
  // so the one comparison covers both clipping and the missing stroke.
  rasterize_glyph_run(left, glyph, 40, -5, 0, text, 2, nullptr);
  rasterize_glyph_run(right, glyph, 40, 5, 0, text, 0, nullptr);
  // The middle layer, in the text colour rounded to bytes; weight 2 adds no stroke.
  EXPECT_EQ(right.pixel(17, 10), (Rgba8{51, 153, 255, 255}));
  for (std::uint32_t y = 0; y < 60; ++y) {
    for (std::uint32_t x = 0; x + 10 < 100; ++x) ASSERT_EQ(left.pixel(x, y), right.pixel(x + 10, y)) << x << "," << y;
  }
  // At size 0 the glyph's canvas is 2 × 2 and empty.
  Pixmap nothing = *Pixmap::create(20, 20);
  rasterize_glyph_run(nothing, shape_text(chain, "\uE000", 0, false), 0, 5, 5, text, 0, nullptr);
  EXPECT_EQ(ink(nothing), 0U);
}

// Each glyph is rasterised once per size and 1/64-pixel offset: drawn again, or whole pixels away,
// it is the same picture from the same coverage; a quarter pixel away it is rasterised anew.
TEST_F(GeneratedFontsDrawing, GlyphsAreRasterisedOncePerSizeAndOffsetAndLaidDownAnywhere) {
  const FontFace* latin = load_system_cjk_font(store_, kLatinSystemFonts);
  ASSERT_TRUE(latin);
  FontChain chain;
  chain.append(latin);
  const ShapedText text = shape_text(chain, "abca", 20, false);
  ASSERT_EQ(text.glyphs.size(), 4U);
  // A reference to the face's own cache, so each later count shows what the drawings in between
  // have added.
  const GlyphCache& cache = latin->glyph_cache();
  const auto drawn = [&](float x, float top) {
    Pixmap picture = *Pixmap::create(120, 60);
    rasterize_glyph_run(picture, text, 20, x, top, kBlack, 0, nullptr);
    return picture;
  };
  // Counted after shaping and not assumed to be 0, so the growth below comes from drawing alone.
  const std::size_t before = cache.coverage_count();
  const Pixmap first = drawn(10.0F, 5.0F);
  const std::size_t kept = cache.coverage_count();
  EXPECT_GT(kept, before);
  // Four glyphs can add four entries at most; the second "a" may share the entry of the first if
  // it falls on the same fraction of a pixel.
  EXPECT_LE(kept, before + 4);
  EXPECT_GT(ink(first), 0U);

  const Pixmap again = drawn(10.0F, 5.0F);
  const Pixmap moved = drawn(13.0F, 7.0F);
  EXPECT_EQ(cache.coverage_count(), kept);
  EXPECT_TRUE(same_columns(first, again, 0, 120));
  // Moving the pen from (10, 5) to (13, 7) shifts the picture by 3 and 2 whole pixels. The loops
  // stop early so that the shifted position stays inside 120 × 60.
  for (std::uint32_t y = 0; y + 2 < 60; ++y) {
    for (std::uint32_t x = 0; x + 3 < 120; ++x) ASSERT_EQ(first.pixel(x, y), moved.pixel(x + 3, y + 2)) << x << "," << y;
  }

  // A quarter pixel is 16/64, a different offset from the 0 used so far, so new coverage must be
  // added and the edges come out differently.
  const Pixmap quarter = drawn(10.25F, 5.0F);
  EXPECT_GT(cache.coverage_count(), kept);
  EXPECT_FALSE(same_columns(first, quarter, 0, 120));
}

// A colour bitmap glyph is decoded once and kept with its face; the picture is the same each time.
TEST(BitmapGlyphs, AreDecodedOnceAndDrawnAlike) {
  const std::filesystem::path font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no colour bitmap font here";
  std::ifstream in(font, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto face = parse_font_face(std::move(bytes));
  ASSERT_TRUE(face.has_value()) << face.error();
  FontChain chain;
  chain.append(face->get());
  const ShapedText text = shape_text(chain, "\U0001F600", 24, false);
  ASSERT_EQ(text.glyphs.size(), 1U);
  const std::uint16_t glyph = text.glyphs[0].glyph_id;
  // A null pointer means the cache has no entry for the glyph: shaping alone has not decoded it.
  EXPECT_EQ((*face)->glyph_cache().find_bitmap(glyph), nullptr);
  Pixmap first = *Pixmap::create(60, 60);
  rasterize_glyph_run(first, text, 24, 10, 10, kBlack, 0, nullptr);
  // There are two things to check: that an entry exists, and that the entry holds a picture.
  const std::optional<BitmapGlyph>* kept = (*face)->glyph_cache().find_bitmap(glyph);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->has_value());
  EXPECT_GT((*kept)->picture.width(), 24U) << "the strike's own size, scaled when drawn";
  Pixmap second = *Pixmap::create(60, 60);
  rasterize_glyph_run(second, text, 24, 10, 10, kBlack, 0, nullptr);
  EXPECT_GT(ink(first), 0U);
  EXPECT_TRUE(same_columns(first, second, 0, 60));
}

// Extents are measured from the baseline with y growing downward, so ink above it has a negative
// top and a descender a positive bottom. Text without ink gives no extent at all, not one of zero
// height.
TEST(InkExtent, SpacesHaveNoneXSitsOnTheBaselineGDescends) {
  CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  EXPECT_FALSE(measure_ink_extent(store, "   ", 20, 0));
  EXPECT_FALSE(measure_ink_extent(store, "", 20, 0));
  const auto x = measure_ink_extent(store, "x", 20, 0);
  ASSERT_TRUE(x);
  EXPECT_LT(x->top, -5.0F);
  EXPECT_NEAR(x->bottom, 0.0F, 0.3F);
  const auto g = measure_ink_extent(store, "g", 20, 0);
  ASSERT_TRUE(g);
  EXPECT_GT(g->bottom, 2.0F);
  // A mixed line takes the extremes of its runs.
  const auto mixed = measure_ink_extent(store, "x " + std::string(kUyghur) + " g", 20, 0);
  ASSERT_TRUE(mixed);
  EXPECT_LE(mixed->top, x->top);
  EXPECT_GE(mixed->bottom, g->bottom);
}

TEST(ShadowCard, AFaintShadowGrowsDownwardAroundACrispBorder) {
  Pixmap canvas = *Pixmap::create(160, 120);
  const Color fill{1.0F, 1.0F, 1.0F, 1.0F};
  const Color border{0.0F, 0.0F, 1.0F, 1.0F};
  paint_shadow_card(canvas, 20, 20, 100, 60, 8, fill, border, false, 1);
  // Shadow: 3 px at the sides, 1.5 above, 4.5 below, all faint.
  EXPECT_GT(canvas.pixel(18, 50).a, 0);
  EXPECT_LT(canvas.pixel(18, 50).a, 40);
  EXPECT_EQ(canvas.pixel(16, 50).a, 0);
  EXPECT_GT(canvas.pixel(70, 18).a, 0);
  EXPECT_EQ(canvas.pixel(70, 17).a, 0);
  EXPECT_GT(canvas.pixel(70, 84).a, 0);
  EXPECT_EQ(canvas.pixel(70, 85).a, 0);
  EXPECT_EQ(canvas.pixel(123, 50).a, 0) << "the widest layer reaches 3 px";
  // The border on the half-pixel grid covers its pixel row and column fully.
  EXPECT_EQ(canvas.pixel(20, 50), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(canvas.pixel(70, 20), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(canvas.pixel(119, 50), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(canvas.pixel(21, 50), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(canvas.pixel(70, 50), (Rgba8{255, 255, 255, 255}));
}

// Cards with text of each weight, centred in their box by its ink, at two scales in both palettes:
// build/pictures/cards-<dpi>-<light|dark>.png.
TEST(CardsPicture, ShadowedCardsWithTextOfEachWeight) {
  CapturedLog log;
  FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  for (const int dpi : {96, 144}) {
    for (const bool dark : {false, true}) {
      const float s = static_cast<float>(dpi) / 96.0F;
      Pixmap picture = *Pixmap::create(static_cast<std::uint32_t>(360 * s), static_cast<std::uint32_t>(200 * s));
      const Rgba8 page = dark ? Rgba8{32, 33, 36, 255} : Rgba8{236, 238, 241, 255};
      for (std::uint32_t& word : picture.words()) word = pack_pixel(page);
      const Color card = dark ? Color{0.17F, 0.18F, 0.2F, 1.0F} : Color{1.0F, 1.0F, 1.0F, 1.0F};
      const Color border = dark ? Color{0.3F, 0.31F, 0.34F, 1.0F} : Color{0.82F, 0.83F, 0.86F, 1.0F};
      const Color text = dark ? Color{0.93F, 0.93F, 0.95F, 1.0F} : Color{0.12F, 0.12F, 0.14F, 1.0F};
      for (std::uint8_t weight = 0; weight < 3; ++weight) {
        // At scale 1 the cards start at 16, 76 and 136; the last ends at 180, inside the picture's
        // 200.
        const float top = (16 + 60 * weight) * s;
        const float height = 44 * s;
        paint_shadow_card(picture, 16 * s, top, 328 * s, height, 8 * s, card, border, dark, s);
        const std::string line = "\u8F93\u5165\u6CD5 Tavn Type \U0001F600 weight " + std::to_string(weight);
        // Measured with the same size and weight as the drawing below, since both change the ink
        // that is to be centred.
        const auto ink = measure_ink_extent(store, line, 18 * s, weight);
        ASSERT_TRUE(ink);
        // Puts the middle of the ink on the middle of the card. For a card from 16 to 60 and ink
        // from -14 to 4, the baseline is 38 + 5 = 43, and the ink runs from 29 to 47, around 38.
        const float baseline = top + height / 2 - (ink->top + ink->bottom) / 2;
        draw_text_line(picture, store, line, 28 * s, baseline, 18 * s, text, BaseDirection::Automatic, weight);
        EXPECT_GT(ink.value().bottom - ink.value().top, 10 * s);
      }
      const auto png = encode_png(picture);
      ASSERT_TRUE(png);
      std::filesystem::create_directories(TAVN_PICTURES_DIR);
      std::ofstream(std::filesystem::path(TAVN_PICTURES_DIR) /
                        ("cards-" + std::to_string(dpi) + (dark ? "-dark" : "-light") + ".png"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  }
  // Checked after all four pictures, so a message logged through the store at either scale or in
  // either palette fails the test.
  EXPECT_EQ(log.size(), 0U);
}

}  // namespace
}  // namespace tavn
