// SPDX-License-Identifier: Apache-2.0
#include "gfx/colr_painter.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Drives a ColrPainter through its push, outline and paint calls and compares single pixels of the
// finished picture with colours worked out by hand. A test builds a painter, issues the calls,
// then moves the painter into take_glyph_picture and probes the result, or counts its painted
// pixels where it should be blank. That last step gives the painter up, so depths and transforms
// are read before it. The coverage product, the colour line and the extend modes are tested as
// plain functions, without a painter. The parsed font is shared between tests, while painters and
// pictures are made afresh for each case.
constexpr std::uint32_t kSide = 40;
// Font units (y up) to the picture: the fixture's letter boxes (50, 0)-(450, 700) cover x 2..18, y 4..32.
constexpr Transform kLetterBase{0.04F, 0.0F, 0.0F, -0.04F, 0.0F, 32.0F};

// Paint colours are straight: the half ones keep their channel at 255 beside alpha 128.
constexpr ColrColor kRed{255, 0, 0, 255};
constexpr ColrColor kGreen{0, 255, 0, 255};
constexpr ColrColor kBlue{0, 0, 255, 255};
constexpr ColrColor kHalfRed{255, 0, 0, 128};
constexpr ColrColor kHalfGreen{0, 255, 0, 128};

// Picture pixels are premultiplied, so kHalfGreen painted on nothing reads back as (0, 128, 0,
// 128).
constexpr Rgba8 kClear{0, 0, 0, 0};
constexpr Rgba8 kRedPixel{255, 0, 0, 255};
constexpr Rgba8 kGreenPixel{0, 255, 0, 255};
constexpr Rgba8 kBluePixel{0, 0, 255, 255};
constexpr Rgba8 kHalfGreenPixel{0, 128, 0, 128};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Parsed on the first call and kept for the rest of the run, so the reference stays good across
// tests. If loading throws, the static stays uninitialised and the next call tries again.
const FontFace& latin_face() {
  static const std::unique_ptr<FontFace> face = [] {
    const std::string bytes = testdata::read_file(testdata::generated_font("fixture_latin.ttf"));
    // The file comes back as a string of char; copying it into bytes keeps values from 0x80 up,
    // because the conversion to an unsigned type wraps modulo 256.
    auto parsed = parse_font_face(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!parsed) throw std::runtime_error(parsed.error());
    return std::move(*parsed);
  }();
  return *face;
}

// The check does not end the test: a character the font lacks is reported as a failure, and the
// caller still gets a glyph number to go on with.
std::uint16_t glyph_of(char32_t c) {
  hb_codepoint_t glyph = 0;
  EXPECT_TRUE(hb_font_get_nominal_glyph(latin_face().shaping_font(), c, &glyph));
  return static_cast<std::uint16_t>(glyph);
}

// Far past the fixture's glyphs: the face has no outline for it.
constexpr std::uint16_t kMissingGlyph = 60000;

// With the default base one unit is one pixel and y grows downward, which is why the gradient
// tests give their points straight in picture coordinates. Tests that use letter outlines pass
// kLetterBase instead.
ColrPainter make_painter(const Transform& base = {}) {
  return ColrPainter(latin_face(), *Pixmap::create(kSide, kSide), base);
}

// std::to_string promotes the channels to int; streamed directly, a std::uint8_t would print as a
// character.
std::string text_of(Rgba8 p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
         std::to_string(p.a) + ")";
}

::testing::AssertionResult pixel_near(const Pixmap& picture, std::uint32_t x, std::uint32_t y, Rgba8 want,
                                      int tolerance = 0) {
  const Rgba8 got = picture.pixel(x, y);
  // A difference equal to the tolerance still passes: with 127 wanted and tolerance 1, the values
  // 126 to 128 are accepted. Tolerance 0 asks for equality.
  const auto off = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << text_of(got) << ", not "
                                         << text_of(want) << " ±" << tolerance;
  }
  return ::testing::AssertionSuccess();
}

// Counts words that are not zero. An opaque black pixel counts too, since its alpha bits are set;
// only a wholly clear pixel does not.
std::size_t painted_pixels(const Pixmap& picture) {
  std::size_t n = 0;
  for (const std::uint32_t word : picture.words()) n += word != 0 ? 1 : 0;
  return n;
}

// x and y are pixel indices. Where a wanted colour is derived from a gradient, the sample point is
// the pixel's centre, so x = 30 stands for 30.5.
struct Probe {
  std::uint32_t x;
  std::uint32_t y;
  Rgba8 want;
  int tolerance = 0;
};

// A failing probe does not stop the others, so one run shows each wrong pixel of a case.
void expect_probes(const Pixmap& picture, const std::vector<Probe>& probes, std::string_view what) {
  for (const Probe& probe : probes) EXPECT_TRUE(pixel_near(picture, probe.x, probe.y, probe.want, probe.tolerance)) << what;
}

// A full turn around the picture's centre, red to blue.
ColrSweep full_turn(std::vector<ColrStop> stops = {{0.0F, kRed}, {1.0F, kBlue}}) {
  // An angle a lies at (a + 1) · 180 degrees: -1 is 0 degrees, along +x, and 1 is 360. Under the
  // default base the angles grow from +x toward +y, which is clockwise on the picture.
  return ColrSweep{{20.0F, 20.0F}, -1.0F, 1.0F, ColrExtend::Pad, std::move(stops)};
}

// An outline serves the one paint that follows it. Both boxes and the veil come from the same
// painter, so an outline that outlived its paint would keep the veil inside a box.
TEST(ColrPainterOutline, FillsTheGlyphBoxMappedThroughTheTransformsAndIsUsedOnce) {
  ColrPainter painter = make_painter(kLetterBase);
  painter.outline_glyph(glyph_of('a'));
  painter.paint_colr_glyph(ColrSolid{kRed});
  // 500 font units along x, applied before the base: 20 pixels to the right.
  painter.push_transform(1.0F, 0.0F, 0.0F, 1.0F, 500.0F, 0.0F);
  painter.outline_glyph(glyph_of('a'));
  painter.paint_colr_glyph(ColrSolid{kBlue});
  painter.pop_transform();
  // No outline any more: the whole picture.
  painter.paint_colr_glyph(ColrSolid{kHalfGreen});
  const Pixmap picture = std::move(painter).take_glyph_picture();
  // Half green over an opaque pixel leaves 255 · 127 / 255 = 127 of the colour below and adds 128
  // of green; alpha is 128 + 127 = 255.
  const Rgba8 red_under_green{127, 128, 0, 255};
  const Rgba8 blue_under_green{0, 128, 127, 255};
  // The shifted box covers x 22..38. The plain veil probes lie just around the two boxes: x 1 is
  // left of the first, 20 falls in the gap between 18 and 22, 39 is past the second, and y 2 and
  // 34 are above 4 and below 32.
  expect_probes(picture,
                {{10, 20, red_under_green, 1},
                 {30, 20, blue_under_green, 1},
                 {1, 20, kHalfGreenPixel},
                 {20, 20, kHalfGreenPixel},
                 {10, 2, kHalfGreenPixel},
                 {10, 34, kHalfGreenPixel},
                 {39, 20, kHalfGreenPixel}},
                "two boxes under a veil");
}

// An empty outline is not the same as no outline. The red paint must vanish instead of filling the
// picture, and it must still use the outline up so that the green one does fill it. Had red been
// painted, the probes would read (127, 128, 0, 255).
TEST(ColrPainterOutline, AGlyphWithoutAnOutlinePaintsNothingOnce) {
  struct Case {
    std::string_view what;
    std::uint16_t glyph;
  };
  const Case cases[] = {{"a space", glyph_of(' ')}, {"a glyph the face lacks", kMissingGlyph}};
  for (const Case& c : cases) {
    ColrPainter painter = make_painter(kLetterBase);
    painter.outline_glyph(c.glyph);
    painter.paint_colr_glyph(ColrSolid{kRed});
    painter.paint_colr_glyph(ColrSolid{kHalfGreen});
    const Pixmap picture = std::move(painter).take_glyph_picture();
    expect_probes(picture, {{10, 20, kHalfGreenPixel}, {0, 0, kHalfGreenPixel}, {39, 39, kHalfGreenPixel}}, c.what);
  }
}

TEST(ColrPainterClip, FillRightAfterClippingToAnOutlineCoversTheClipOnly) {
  ColrPainter painter = make_painter(kLetterBase);
  painter.outline_glyph(glyph_of('a'));
  // Turns the pending outline into a clip. The paint after it names no outline of its own and so
  // fills whatever the clip lets through, here x 2..18 and y 4..32.
  painter.push_clip();
  EXPECT_EQ(painter.clip_depth(), 1U);
  painter.paint_colr_glyph(ColrSolid{kRed});
  const Pixmap picture = std::move(painter).take_glyph_picture();
  expect_probes(picture, {{10, 20, kRedPixel}, {3, 5, kRedPixel}, {1, 20, kClear}, {30, 20, kClear}, {10, 2, kClear},
                          {10, 35, kClear}},
                "clipped to the box");
}

TEST(ColrPainterClip, NestedClipsShowTheOverlapAndPoppingTheInnerRestoresTheOuter) {
  // Boxes in font units, twice as large in pixels: the left half, then the right three quarters.
  ColrPainter painter = make_painter(Transform::scale(2.0F, 2.0F));
  // In pixels the outer clip is x 0..20 and the inner one x 10..40, so the blue lands on x 10..20
  // only.
  painter.push_clip_box(0.0F, 0.0F, 10.0F, 20.0F);
  painter.push_clip_box(5.0F, 0.0F, 20.0F, 20.0F);
  painter.paint_colr_glyph(ColrSolid{kBlue});
  painter.pop_clip();
  EXPECT_EQ(painter.clip_depth(), 1U);
  painter.paint_colr_glyph(ColrSolid{kHalfRed});
  const Pixmap picture = std::move(painter).take_glyph_picture();
  const Rgba8 red_over_blue{128, 0, 127, 255};
  const Rgba8 half_red{128, 0, 0, 128};
  // Columns 9 and 10 lie on either side of the inner clip's left edge, 19 and 20 on either side of
  // the outer clip's right edge. Exact edges matter here, so the probes sit right next to them.
  expect_probes(picture,
                {{15, 20, red_over_blue, 1},
                 {10, 0, red_over_blue, 1},
                 {19, 39, red_over_blue, 1},
                 {5, 20, half_red},
                 {9, 39, half_red},
                 {25, 20, kClear},
                 {20, 0, kClear}},
                "overlap blue, outer half red");
}

// A clip that cannot be built still takes a place on the stack. If it were skipped, the matching
// pop would remove the outer clip instead, and later paints would escape it.
TEST(ColrPainterClip, AClipOfNothingHidesEverythingUntilItIsPopped) {
  struct Case {
    std::string_view what;
    // std::function gives one type to the capturing box lambdas and the two plain ones.
    std::function<void(ColrPainter&)> push;
  };
  // The inner lambda copies the four sides, because it runs long after box has returned.
  const auto box = [](float x_min, float y_min, float x_max, float y_max) {
    return [=](ColrPainter& p) { p.push_clip_box(x_min, y_min, x_max, y_max); };
  };
  // In the case of a width beyond a float both sides are finite, but 3e38 + 3e38 = 6e38 exceeds
  // the largest float, about 3.4e38, and the width becomes infinite. The last two cases go through
  // push_clip, once with no outline pending and once with an empty one.
  const Case cases[] = {
      {"x_min above x_max", box(30.0F, 0.0F, 10.0F, 40.0F)},
      {"y_min above y_max", box(0.0F, 30.0F, 40.0F, 10.0F)},
      {"not a number", box(0.0F, 0.0F, kNaN, 40.0F)},
      {"infinite side", box(-kInf, 0.0F, 40.0F, 40.0F)},
      {"width beyond a float", box(-3e38F, 0.0F, 3e38F, 40.0F)},
      {"no outline", [](ColrPainter& p) { p.push_clip(); }},
      {"a glyph without an outline",
       [](ColrPainter& p) {
         p.outline_glyph(kMissingGlyph);
         p.push_clip();
       }},
  };
  for (const Case& c : cases) {
    ColrPainter painter = make_painter();
    // The outer clip covers the whole picture, so by itself it hides nothing: if red disappears,
    // the clip pushed next is the cause.
    painter.push_clip_box(0.0F, 0.0F, 40.0F, 40.0F);
    c.push(painter);
    EXPECT_EQ(painter.clip_depth(), 2U) << c.what;
    // Must leave no trace. Any red let through would turn the later half green into (127, 128, 0,
    // 255).
    painter.paint_colr_glyph(ColrSolid{kRed});
    painter.pop_clip();
    painter.paint_colr_glyph(ColrSolid{kHalfGreen});
    const Pixmap picture = std::move(painter).take_glyph_picture();
    expect_probes(picture, {{0, 0, kHalfGreenPixel}, {20, 20, kHalfGreenPixel}, {39, 39, kHalfGreenPixel}}, c.what);
  }
}

TEST(MultiplyCoverage, RoundsTheProductOfTwoCoveragesExactly) {
  struct Case {
    std::uint8_t k;
    std::uint8_t m;
    std::uint8_t want;
  };
  // The last three show the rounding: 128 · 128 / 255 = 64.25 gives 64, 128 / 255 = 0.502 gives 1,
  // and 127 / 255 = 0.498 gives 0.
  constexpr Case kCases[] = {{0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {255, 77, 77}, {77, 255, 77},
                             {128, 128, 64}, {1, 128, 1}, {1, 127, 0}};
  for (const Case& c : kCases) EXPECT_EQ(multiply_coverage(c.k, c.m), c.want) << int{c.k} << " × " << int{c.m};
  // The counters are wider than the coverages, since a std::uint8_t would wrap from 255 to 0 and
  // never reach 256.
  for (unsigned k = 0; k < 256; ++k) {
    for (unsigned m = 0; m < 256; ++m) {
      // For k = m = 128 this is (32768 + 255) / 510 = 64 in whole numbers. No tie can occur: k·m /
      // 255 would have to end in exactly one half, but 2·k·m is even and an odd multiple of 255 is
      // odd.
      const unsigned nearest = (2 * k * m + 255) / 510;  // floor(k·m/255 + 1/2)
      // Stops at the first mismatch, where a non-fatal check could print up to 65536 of them.
      ASSERT_EQ(multiply_coverage(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(m)), nearest)
          << k << " × " << m;
    }
  }
}

TEST(ColrColorLine, OrdersStopsByOffsetKeepingTheFontsOrderOfEqualOnes) {
  struct Case {
    std::string_view what;
    std::vector<ColrStop> stops;
    std::vector<ColrStop> want;
  };
  // Enough stops that a sort which is not stable would mix up the equal ones.
  const auto many_equal = [] {
    Case c{"many equal offsets", {}, {}};
    std::vector<ColrStop> high;
    for (std::uint8_t k = 0; k < 40; ++k) {
      // The red channel holds the input position, which makes stops of equal offset
      // distinguishable. Positions 0, 3, 6 and so on get 0.25, the rest 0.75.
      const ColrStop stop{k % 3 == 0 ? 0.25F : 0.75F, {k, 0, 0, 255}};
      c.stops.push_back(stop);
      (stop.offset < 0.5F ? c.want : high).push_back(stop);
    }
    // The wanted line is the low stops in input order followed by the high ones in input order.
    c.want.insert(c.want.end(), high.begin(), high.end());
    return c;
  };
  // Negating flips only the sign bit. The sort tells the two NaNs apart by it: the negative one
  // goes before minus infinity, the positive one after plus infinity.
  const float negative_nan = -kNaN;
  const Case cases[] = {
      {"reversed", {{0.8F, kGreen}, {0.2F, kRed}}, {{0.2F, kRed}, {0.8F, kGreen}}},
      {"equal offsets", {{0.5F, kBlue}, {0.5F, kRed}, {0.1F, kGreen}}, {{0.1F, kGreen}, {0.5F, kBlue}, {0.5F, kRed}}},
      {"negative zero first", {{0.0F, kBlue}, {-0.0F, kRed}}, {{-0.0F, kRed}, {0.0F, kBlue}}},
      {"infinities and NaNs at the ends",
       {{kNaN, kBlue}, {kInf, kGreen}, {negative_nan, kRed}, {-kInf, kGreen}, {0.5F, kRed}},
       {{negative_nan, kRed}, {-kInf, kGreen}, {0.5F, kRed}, {kInf, kGreen}, {kNaN, kBlue}}},
      {"none", {}, {}},
      many_equal(),
  };
  for (const Case& c : cases) {
    const std::vector<GradientStop> line = colr_color_line(c.stops);
    // Fatal, because the loop below indexes c.want by the size of the line.
    ASSERT_EQ(line.size(), c.want.size()) << c.what;
    for (std::size_t k = 0; k < line.size(); ++k) {
      // Compared as bits: as floats a NaN is unequal to itself, and -0.0 equals 0.0, so a plain
      // comparison would fail on the first and miss a swap of the second.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(line[k].offset), std::bit_cast<std::uint32_t>(c.want[k].offset))
          << c.what << " #" << k;
      const ColrColor& w = c.want[k].color;
      // The comparison is exact, so a channel has to be the float quotient by 255; multiplying by
      // a rounded reciprocal could differ in the last bit.
      EXPECT_EQ(line[k].color, (Color{static_cast<float>(w.r) / 255.0F, static_cast<float>(w.g) / 255.0F,
                                      static_cast<float>(w.b) / 255.0F, static_cast<float>(w.a) / 255.0F}))
          << c.what << " #" << k;
    }
  }
}

TEST(ColrColorAt, MixesTheNeighbouringStopsAndHoldsTheEnds) {
  const Color red{1.0F, 0.0F, 0.0F, 1.0F};
  const Color blue{0.0F, 0.0F, 1.0F, 1.0F};
  const Color clear_blue{0.0F, 0.0F, 1.0F, 0.0F};
  struct Case {
    std::string_view what;
    std::vector<GradientStop> line;
    float t;
    Color want;
  };
  // At t 0.5 the mix is (0.5 - 0.25) / (0.75 - 0.25) = 0.5 of the way to blue.
  const std::vector<GradientStop> red_to_blue = {{0.25F, red}, {0.75F, blue}};
  // Two stops share 0.5. Exactly on it the earlier one, red, is returned; any t beyond it falls
  // between the two blue stops.
  const std::vector<GradientStop> hard_edge = {{0.0F, red}, {0.5F, red}, {0.5F, blue}, {1.0F, blue}};
  // A t that is not a number gets the last stop's colour. From a stop at minus infinity the share
  // is infinity over infinity, again not a number, and the upper stop's colour stands in. Alpha is
  // mixed as a channel of its own: a quarter of the way from 1 to 0 gives 0.75, with blue still at
  // 1.
  const Case cases[] = {
      {"before the first", red_to_blue, 0.0F, red},
      {"on the first", red_to_blue, 0.25F, red},
      {"between", red_to_blue, 0.5F, {0.5F, 0.0F, 0.5F, 1.0F}},
      {"on the last", red_to_blue, 0.75F, blue},
      {"past the last", red_to_blue, 2.0F, blue},
      {"not a number", red_to_blue, kNaN, blue},
      {"alpha mixed too", {{0.0F, blue}, {1.0F, clear_blue}}, 0.25F, {0.0F, 0.0F, 1.0F, 0.75F}},
      {"on a hard edge", hard_edge, 0.5F, red},
      {"just past a hard edge", hard_edge, 0.5001F, {0.0F, 0.0F, 1.0F, 1.0F}},
      {"from minus infinity: the mix is no colour", {{-kInf, red}, {0.0F, blue}}, -1.0F, blue},
      {"no stops", {}, 0.5F, {0.0F, 0.0F, 0.0F, 0.0F}},
  };
  for (const Case& c : cases) EXPECT_EQ(colr_color_at(c.line, c.t), c.want) << c.what;
}

TEST(ColrExtend, BringsTBackOntoTheColourLine) {
  struct Case {
    float t;
    ColrExtend extend;
    float want;
  };
  // Pad hands t back untouched, because colr_color_at already holds the end colours. Repeat takes
  // off the floor: -0.25 + 1 = 0.75. Reflect has a period of 2 and folds its second half back:
  // 3.25 becomes 1.25, then 2 - 1.25 = 0.75. At exactly 1 Repeat gives 0 (as 3.0 does), but
  // Reflect gives 1. The inputs are whole quarters, so equality holds exactly.
  constexpr Case kCases[] = {
      {1.25F, ColrExtend::Pad, 1.25F},     {-0.25F, ColrExtend::Pad, -0.25F},  {1.25F, ColrExtend::Repeat, 0.25F},
      {-0.25F, ColrExtend::Repeat, 0.75F}, {3.0F, ColrExtend::Repeat, 0.0F},   {1.25F, ColrExtend::Reflect, 0.75F},
      {-0.25F, ColrExtend::Reflect, 0.25F}, {2.75F, ColrExtend::Reflect, 0.75F}, {3.25F, ColrExtend::Reflect, 0.75F},
      {-1.5F, ColrExtend::Reflect, 0.5F},  {1.0F, ColrExtend::Reflect, 1.0F},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(colr_extend(c.t, c.extend), c.want) << c.t << " extend " << static_cast<int>(c.extend);
  }
}

TEST(ColrPainterLinear, RunsFromP0ToP1MovedOntoThePerpendicularOfP0P2) {
  struct Case {
    std::string_view what;
    ColrLinear linear;
    std::vector<Probe> probes;
    // A case that leaves this out pushes the identity, which changes nothing.
    Transform pushed{};
  };
  const std::vector<ColrStop> red_green = {{0.0F, kRed}, {1.0F, kGreen}};
  // At x = 1.5 and 38.5 of a 40-pixel run, and the middle column at 20.5.
  const Rgba8 near_red{245, 10, 0, 255};
  // 38.5 / 40 = 0.9625, and 0.9625 · 255 = 245 of green.
  const Rgba8 near_green{10, 245, 0, 255};
  // 20.5 / 40 = 0.5125, so green is 131 and red 124.
  const Rgba8 middle{124, 131, 0, 255};
  // In the second case p0p2 is vertical, so of the step (40, 15) from p0 to p1 only the 40 along x
  // counts, and the colours do not vary with y. With p2 on p0 the line stays diagonal: (38.5, 1.5)
  // projects to (38.5 + 1.5) / 80 = 0.5. With stops at 0.2 and 0.8, columns 7 and 33 lie just
  // outside the blend from x 8 to x 32.
  const Case cases[] = {
      {"p1 on the perpendicular",
       {{0.0F, 20.0F}, {40.0F, 20.0F}, {0.0F, 0.0F}, ColrExtend::Pad, red_green},
       {{1, 20, near_red, 3}, {38, 20, near_green, 3}, {38, 2, near_green, 3}, {20, 37, middle, 3}}},
      {"p1 off the perpendicular: only its distance along it counts",
       {{0.0F, 20.0F}, {40.0F, 35.0F}, {0.0F, 0.0F}, ColrExtend::Pad, red_green},
       {{1, 2, near_red, 3}, {38, 2, near_green, 3}, {38, 38, near_green, 3}, {20, 2, middle, 3}, {20, 38, middle, 3}}},
      {"p2 on p0: p1 as given",
       {{0.0F, 0.0F}, {40.0F, 40.0F}, {0.0F, 0.0F}, ColrExtend::Pad, red_green},
       {{0, 0, kRedPixel, 8}, {39, 39, kGreenPixel, 8}, {38, 1, {128, 128, 0, 255}, 3}}},
      {"under a pushed transform",
       {{0.0F, 10.0F}, {20.0F, 10.0F}, {0.0F, 0.0F}, ColrExtend::Pad, red_green},
       {{1, 20, near_red, 3}, {38, 20, near_green, 3}, {20, 2, middle, 3}},
       Transform::scale(2.0F, 2.0F)},
      {"stops given out of order",
       {{0.0F, 20.0F}, {40.0F, 20.0F}, {0.0F, 0.0F}, ColrExtend::Pad, {{0.8F, kGreen}, {0.2F, kRed}}},
       {{1, 20, kRedPixel, 1}, {7, 20, kRedPixel, 1}, {33, 20, kGreenPixel, 1}, {38, 20, kGreenPixel, 1}}},
      {"equal offsets: a hard edge in the font's order",
       {{0.0F, 20.0F}, {40.0F, 20.0F}, {0.0F, 0.0F}, ColrExtend::Pad, {{0.5F, kRed}, {0.5F, kBlue}}},
       {{1, 20, kRedPixel, 1}, {18, 20, kRedPixel, 1}, {21, 20, kBluePixel, 1}, {38, 20, kBluePixel, 1}}},
  };
  for (const Case& c : cases) {
    ColrPainter painter = make_painter();
    const Transform& t = c.pushed;
    // The order is sx, ky, kx, sy: ky goes before kx.
    painter.push_transform(t.sx, t.ky, t.kx, t.sy, t.tx, t.ty);
    painter.paint_colr_glyph(c.linear);
    const Pixmap picture = std::move(painter).take_glyph_picture();
    expect_probes(picture, c.probes, c.what);
  }
}

TEST(ColrPainterLinear, WithoutStopsPaintsNothing) {
  ColrPainter painter = make_painter();
  // The three points make a usable gradient, so the missing stops alone account for the blank
  // picture.
  painter.paint_colr_glyph(ColrLinear{{0.0F, 0.0F}, {40.0F, 0.0F}, {0.0F, 40.0F}, ColrExtend::Pad, {}});
  EXPECT_EQ(painted_pixels(std::move(painter).take_glyph_picture()), 0U);
}

TEST(ColrPainterRadial, DrawsBetweenTheCirclesOrNothingWhereThereAreNone) {
  struct Case {
    std::string_view what;
    ColrRadial radial;
    std::vector<Probe> probes;  // none: nothing drawn at all
  };
  const std::vector<ColrStop> red_blue = {{0.0F, kRed}, {1.0F, kBlue}};
  const Point centre{20.0F, 20.0F};
  // The t values turn into colours by 255 · t: 0.551 gives blue 141, and 0.274 gives 70. (20, 2)
  // is 17.5 from the line the sliding circle of radius 5 moves along, so no circle reaches it.
  // From a point, the centre pixel is already 0.707 out of 10, about 18 levels of blue, hence the
  // tolerance of 25.
  const Case cases[] = {
      {"one circle twice", {centre, 5.0F, centre, 5.0F, ColrExtend::Pad, red_blue}, {}},
      // (30.5, 20.5) lies 10.512 from the centre: t = (10.512 - 5) / 10.
      {"growing around one centre",
       {centre, 5.0F, centre, 15.0F, ColrExtend::Pad, red_blue},
       {{30, 20, {114, 0, 141, 255}, 1}, {20, 20, kRedPixel}, {0, 0, kBluePixel}}},
      // A circle sliding right: (10.5, 20.5) lies on those of t -0.224 to 0.274, (19.5, 20.5) on
      // those of 0.226 to 0.724; the later circle is the one seen.
      {"sliding: t of the later circle",
       {{10.0F, 20.0F}, 5.0F, {30.0F, 20.0F}, 5.0F, ColrExtend::Pad, red_blue},
       {{10, 20, {185, 0, 70, 255}, 1}, {19, 20, {70, 0, 185, 255}, 1}, {20, 2, kClear}}},
      {"from a point",
       {centre, 0.0F, centre, 10.0F, ColrExtend::Pad, red_blue},
       {{20, 20, kRedPixel, 25}, {0, 0, kBluePixel, 1}, {39, 39, kBluePixel, 1}}},
      {"from a point to a radius too small", {centre, 0.0F, centre, 1e-4F, ColrExtend::Pad, red_blue}, {}},
      {"from a point to a negative radius", {centre, 0.0F, centre, -5.0F, ColrExtend::Pad, red_blue}, {}},
  };
  for (const Case& c : cases) {
    ColrPainter painter = make_painter();
    painter.paint_colr_glyph(c.radial);
    const Pixmap picture = std::move(painter).take_glyph_picture();
    // An empty probe list would pass expect_probes without checking anything, so these cases count
    // the painted pixels instead.
    if (c.probes.empty()) {
      EXPECT_EQ(painted_pixels(picture), 0U) << c.what;
    } else {
      expect_probes(picture, c.probes, c.what);
    }
  }
}

TEST(ColrPainterSweep, FromMinusOneToOneCoversAFullTurn) {
  ColrPainter painter = make_painter();
  painter.paint_colr_glyph(full_turn());
  const Pixmap picture = std::move(painter).take_glyph_picture();
  // Checking every pixel catches a gap at the seam where the end angle meets the start, as well as
  // a hole at the centre.
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) ASSERT_EQ(picture.pixel(x, y).a, 255) << x << ", " << y;
  }
  // Just either side of the start: the first colour and the last.
  EXPECT_TRUE(pixel_near(picture, 34, 22, kRedPixel, 8));
  // (34.5, 17.5) is about 9.8 degrees short of the full turn, t 0.973, which leaves some 7 levels
  // of red; the tolerance of 8 covers that.
  EXPECT_TRUE(pixel_near(picture, 34, 17, kBluePixel, 8));
}

TEST(ColrPainterSweep, SortsItsStopsBeforeUse) {
  ColrPainter painter = make_painter();
  // Both probes lie outside 0.2..0.8, where the end colours are held, so they can be exact.
  painter.paint_colr_glyph(full_turn({{0.8F, kGreen}, {0.2F, kRed}}));
  const Pixmap picture = std::move(painter).take_glyph_picture();
  // About 10 degrees past the start (t 0.03) and 10 before its end (t 0.97).
  expect_probes(picture, {{34, 22, kRedPixel}, {34, 17, kGreenPixel}}, "stops 0.8 before 0.2");
}

TEST(ColrPainterSweep, ExtendModesCarryTheColourLinePastItsEnd) {
  struct Case {
    ColrExtend extend;
    Rgba8 at_t_1_25;
    Rgba8 at_t_1_75;
  };
  // Pad stays on the last colour. Repeat turns 1.25 and 1.75 into 0.25 and 0.75, red then blue;
  // Reflect turns them into 0.75 and 0.25, blue then red.
  constexpr Case kCases[] = {
      {ColrExtend::Pad, kBluePixel, kBluePixel},
      {ColrExtend::Repeat, kRedPixel, kBluePixel},
      {ColrExtend::Reflect, kBluePixel, kRedPixel},
  };
  for (const Case& c : kCases) {
    ColrPainter painter = make_painter();
    // A quarter turn, red then blue from its middle on.
    painter.paint_colr_glyph(ColrSweep{{20.0F, 20.0F}, -1.0F, -0.5F, c.extend,
                                       {{0.0F, kRed}, {0.5F, kRed}, {0.5F, kBlue}, {1.0F, kBlue}}});
    const Pixmap picture = std::move(painter).take_glyph_picture();
    // (14.5, 33.5) lies at 112.2 degrees, t 1.246; (6.5, 25.5) at 157.8 degrees, t 1.754.
    expect_probes(picture, {{14, 33, c.at_t_1_25}, {6, 25, c.at_t_1_75}}, "extend " + std::to_string(int(c.extend)));
  }
}

TEST(ColrPainterSweep, PixelsOfATranslucentColourArePremultiplied) {
  ColrPainter painter = make_painter();
  // A single stop gives one colour at every angle. Its green of 64 is stored as 64 · 128 / 255 =
  // 32.
  painter.paint_colr_glyph(full_turn({{0.0F, {255, 64, 0, 128}}}));
  const Pixmap picture = std::move(painter).take_glyph_picture();
  expect_probes(picture, {{0, 0, {128, 32, 0, 128}}, {25, 33, {128, 32, 0, 128}}}, "half alpha");
}

TEST(ColrPainterComputed, ASingularTransformDrawsNothing) {
  struct Case {
    std::string_view what;
    ColrPaint paint;
  };
  const Case cases[] = {
      {"sweep", full_turn()},
      {"radial between circles",
       ColrRadial{{20.0F, 20.0F}, 5.0F, {20.0F, 20.0F}, 15.0F, ColrExtend::Pad, {{0.0F, kRed}, {1.0F, kBlue}}}},
  };
  for (const Case& c : cases) {
    ColrPainter singular = make_painter();
    // All zeros means a determinant of 0, so there is no inverse to take a pixel back into the
    // gradient's own space.
    singular.push_transform(0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F);
    singular.paint_colr_glyph(c.paint);
    EXPECT_EQ(painted_pixels(std::move(singular).take_glyph_picture()), 0U) << c.what;
    // The same paint without the transform does draw, which shows that the blank picture above is
    // not the paint's own doing.
    ColrPainter plain = make_painter();
    plain.paint_colr_glyph(c.paint);
    EXPECT_GT(painted_pixels(std::move(plain).take_glyph_picture()), 0U) << c.what;
  }
}

TEST(ColrPainterLayer, ComposesOntoTheLayerBelowWithItsMode) {
  struct Case {
    std::string_view what;
    std::uint8_t mode;
    Rgba8 want;
  };
  // Multiply gives 255 · 128 / 255 = 128 of red and nothing in the channels where red has 0. The
  // grey is opaque, so source-over simply replaces the red; clear drops both, and destination
  // keeps only what lies below.
  constexpr Case kCases[] = {
      {"multiply", 23, {128, 0, 0, 255}},
      {"source-over", 3, {128, 128, 128, 255}},
      {"beyond the modes: source-over", 28, {128, 128, 128, 255}},
      {"clear", 0, {0, 0, 0, 0}},
      {"destination", 2, {255, 0, 0, 255}},
  };
  for (const Case& c : kCases) {
    ColrPainter painter = make_painter();
    painter.paint_colr_glyph(ColrSolid{kRed});
    painter.push_layer(c.mode);
    // The depth starts at 1 because the base layer counts.
    EXPECT_EQ(painter.layer_depth(), 2U) << c.what;
    painter.paint_colr_glyph(ColrSolid{{128, 128, 128, 255}});
    painter.pop_layer();
    EXPECT_EQ(painter.layer_depth(), 1U) << c.what;
    const Pixmap picture = std::move(painter).take_glyph_picture();
    expect_probes(picture, {{0, 0, c.want, 2}, {20, 20, c.want, 2}, {39, 39, c.want, 2}}, c.what);
  }
}

TEST(ColrPainterLayer, IsComposedWithoutTheClipItWasPaintedUnder) {
  // Painted through the clip already; clipping it again on the way down would keep the clear
  // mode from clearing outside the box.
  ColrPainter painter = make_painter();
  painter.paint_colr_glyph(ColrSolid{kRed});
  painter.push_clip_box(0.0F, 0.0F, 20.0F, 40.0F);
  painter.push_layer(0);
  painter.paint_colr_glyph(ColrSolid{kBlue});
  // The clip is still pushed at this point and is never popped, so it is in force while the layer
  // is composed.
  painter.pop_layer();
  const Pixmap picture = std::move(painter).take_glyph_picture();
  expect_probes(picture, {{5, 20, kClear}, {30, 20, kClear}}, "cleared everywhere");
}

TEST(ColrPainter, UnbalancedPopsKeepTheBaseTransformAndLayer) {
  ColrPainter painter = make_painter(kLetterBase);
  // Nothing has been pushed yet, so each pop must leave its stack as it is. The clip depth has to
  // stay at 0, and the base transform and base layer must survive.
  painter.pop_transform();
  painter.pop_layer();
  painter.pop_clip();
  EXPECT_EQ(painter.current_transform(), kLetterBase);
  EXPECT_EQ(painter.layer_depth(), 1U);
  EXPECT_EQ(painter.clip_depth(), 0U);
  painter.push_transform(2.0F, 0.0F, 0.0F, 2.0F, 0.0F, 0.0F);
  painter.push_layer(3);
  // The first pop undoes the push, the second finds only the base; the layers below follow the
  // same pattern.
  painter.pop_transform();
  painter.pop_transform();
  painter.pop_layer();
  painter.pop_layer();
  EXPECT_EQ(painter.current_transform(), kLetterBase);
  EXPECT_EQ(painter.layer_depth(), 1U);
  // The painter must still work after the surplus pops, not merely report the right depths.
  painter.outline_glyph(glyph_of('a'));
  painter.paint_colr_glyph(ColrSolid{kRed});
  const Pixmap picture = std::move(painter).take_glyph_picture();
  expect_probes(picture, {{10, 20, kRedPixel}, {30, 20, kClear}}, "the box at the base's place");
}

TEST(ColrPainter, PushedTransformsApplyBeforeTheCurrentOne) {
  ColrPainter painter = make_painter(Transform::translate(10.0F, 0.0F));
  // The order shows in the translation: the pushed transform first gives 1 + 10 = 11, while the
  // other way round would give 2 · 10 + 1 = 21.
  painter.push_transform(2.0F, 0.0F, 0.0F, 3.0F, 1.0F, 0.0F);
  // (x, y) → (2x + 1, 3y), then + 10 along x.
  EXPECT_EQ(painter.current_transform(), (Transform{2.0F, 0.0F, 0.0F, 3.0F, 11.0F, 0.0F}));
  // Swapping the axes makes the order show in every part: applied first, (y, x + 5) leads to (2y +
  // 11, 3x + 15); applied last, the translation would be (0, 16).
  painter.push_transform(0.0F, 1.0F, 1.0F, 0.0F, 0.0F, 5.0F);
  // (x, y) → (y, x + 5) first.
  EXPECT_EQ(painter.current_transform(), (Transform{0.0F, 3.0F, 2.0F, 0.0F, 11.0F, 15.0F}));
}

}  // namespace
}  // namespace tavn
