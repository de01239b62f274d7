// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "pixel_near.h"

namespace tavn {
namespace {

using testdata::near;

// Draws fills, strokes and pictures into pixmaps and compares the pixels with values worked out
// from coordinates and colours. Small helpers build the inputs; a drawing call takes the target
// first and changes it in place, after which the test reads it back pixel by pixel. Colours enter
// a paint as straight floats and come back as premultiplied bytes, so 60% red reads as 153, 0, 0,
// 153. Shapes checked with a tolerance of 0 mostly have edges on whole pixels, where anti-aliasing
// has nothing to shade; a larger tolerance leaves room for rounding. Path builders are used once,
// since finishing consumes them.
Paint solid(Color color) { return Paint{color, BlendMode::SourceOver, true}; }

// The result of finish is dereferenced unchecked, so the corners must be finite: a point that is
// not finite makes finish give nothing. The right and bottom values are edges, not the last pixel
// covered.
Path rect_path(float left, float top, float right, float bottom) {
  PathBuilder builder;
  builder.move_to(left, top);
  builder.line_to(right, top);
  builder.line_to(right, bottom);
  builder.line_to(left, bottom);
  builder.close();
  return *std::move(builder).finish();
}

// The contour stays open, so a stroke along it has two ends for the caps to act on. Both points
// must be finite, as the finished path is dereferenced unchecked.
Path line_path(float x0, float y0, float x1, float y1) {
  PathBuilder builder;
  builder.move_to(x0, y0);
  builder.line_to(x1, y1);
  return *std::move(builder).finish();
}

// Both sides must be sizes that create accepts, because its result is dereferenced unchecked. The
// pixel is written as given, so a translucent one has to be premultiplied already.
Pixmap filled_pixmap(std::uint32_t width, std::uint32_t height, Rgba8 pixel) {
  Pixmap pixmap = *Pixmap::create(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) pixmap.set_pixel(x, y, pixel);
  }
  return pixmap;
}

constexpr Rgba8 kRed{255, 0, 0, 255};
// Equals the zero-filled pixel of a new pixmap, so comparing with it at tolerance 0 proves that
// nothing was drawn there.
constexpr Rgba8 kNone{};

TEST(Pixmap, CreateRefusesAMissingSideOrAWidthBeyondTheStrideAndZeroFills) {
  // The two wide cases keep the height at 1, so only the width can be the reason for refusal. The
  // largest 32-bit width also catches a row size computed in 32 bits, which would wrap round to a
  // small number.
  const struct {
    std::uint32_t width;
    std::uint32_t height;
  } refused[] = {{0, 1}, {1, 0}, {0, 0}, {kMaxPixmapWidth + 1, 1}, {std::numeric_limits<std::uint32_t>::max(), 1}};
  for (const auto& c : refused) {
    EXPECT_FALSE(Pixmap::create(c.width, c.height)) << c.width << "x" << c.height;
    EXPECT_FALSE(Mask::create(c.width, c.height)) << c.width << "x" << c.height;
  }

  const auto pixmap = Pixmap::create(5, 3);
  ASSERT_TRUE(pixmap);
  EXPECT_EQ(pixmap->width(), 5U);
  EXPECT_EQ(pixmap->height(), 3U);
  ASSERT_EQ(pixmap->words().size(), 15U);
  for (const std::uint32_t word : pixmap->words()) EXPECT_EQ(word, 0U);

  const auto mask = Mask::create(5, 3);
  ASSERT_TRUE(mask);
  // A row of 5 mask bytes is padded to 8, so 3 rows take 24 bytes. The loop below runs over the
  // padding too, which must be zero as well.
  EXPECT_EQ(mask->stride(), 8U);
  ASSERT_EQ(mask->bytes().size(), 24U);
  for (const std::uint8_t byte : mask->bytes()) EXPECT_EQ(byte, 0U);
}

TEST(PathBuilder, ContoursOpenAndCloseByItsRules) {
  using V = PathVerb;
  // A move or a line stores one point, a quad two, a cubic three and a close none. The third case
  // therefore has 1 + 1 + 1 + 0 + 1 + 2 = 6 points for its six verbs, the fourth of them being the
  // start that the builder put in again by itself.
  const struct {
    const char* name;
    std::function<void(PathBuilder&)> build;
    std::vector<PathVerb> verbs;
    std::vector<Point> points;
  } cases[] = {
      {"a move after a move replaces it",
       [](PathBuilder& b) {
         b.move_to(1, 2);
         b.move_to(3, 4);
         b.line_to(5, 6);
       },
       {V::Move, V::Line},
       {{3, 4}, {5, 6}}},
      {"a line at the start opens at the origin", [](PathBuilder& b) { b.line_to(5, 6); }, {V::Move, V::Line},
       {{0, 0}, {5, 6}}},
      {"a segment after a close opens at the last move",
       [](PathBuilder& b) {
         b.move_to(1, 1);
         b.line_to(4, 1);
         b.line_to(4, 4);
         b.close();
         b.quad_to(6, 6, 9, 9);
       },
       {V::Move, V::Line, V::Line, V::Close, V::Move, V::Quad},
       {{1, 1}, {4, 1}, {4, 4}, {1, 1}, {6, 6}, {9, 9}}},
      {"the move reopened is the one that replaced the first",
       [](PathBuilder& b) {
         b.move_to(1, 1);
         b.move_to(2, 3);
         b.line_to(4, 4);
         b.close();
         // The contour reopens at 2, 3. A builder that remembered the first move would put 1, 1
         // here instead.
         b.cubic_to(5, 5, 6, 6, 7, 7);
       },
       {V::Move, V::Line, V::Close, V::Move, V::Cubic},
       {{2, 3}, {4, 4}, {2, 3}, {5, 5}, {6, 6}, {7, 7}}},
      {"close twice writes one close",
       [](PathBuilder& b) {
         b.move_to(1, 1);
         b.line_to(2, 2);
         b.close();
         b.close();
       },
       {V::Move, V::Line, V::Close},
       {{1, 1}, {2, 2}}},
      {"a trailing move is dropped",
       [](PathBuilder& b) {
         b.move_to(1, 1);
         b.line_to(2, 2);
         b.close();
         b.move_to(7, 7);
       },
       {V::Move, V::Line, V::Close},
       {{1, 1}, {2, 2}}},
  };
  for (const auto& c : cases) {
    PathBuilder builder;
    c.build(builder);
    const auto path = std::move(builder).finish();
    ASSERT_TRUE(path) << c.name;
    // The path's verbs and points are copied into vectors so that they can be compared with the
    // table as a whole, length included.
    EXPECT_EQ(std::vector<PathVerb>(path->verbs().begin(), path->verbs().end()), c.verbs) << c.name;
    EXPECT_EQ(std::vector<Point>(path->points().begin(), path->points().end()), c.points) << c.name;
  }

  // The dropped move leaves the bounds too.
  PathBuilder builder;
  builder.move_to(1, 2);
  builder.line_to(3, 5);
  // Were this point kept, the right and bottom bounds would be 90 instead of 3 and 5.
  builder.move_to(90, 90);
  EXPECT_EQ(std::move(builder).finish()->bounds(), (Rect{1, 2, 3, 5}));
}

TEST(PathBuilder, FinishGivesNothingForAnEmptyPathOrOneWithAPointNotFinite) {
  // The lambdas below capture these two by reference, which holds because they run before the test
  // returns.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::function<void(PathBuilder&)> build;
  } cases[] = {
      {"nothing", [](PathBuilder&) {}},
      {"a lone move", [](PathBuilder& b) { b.move_to(3, 3); }},
      {"a lone close", [](PathBuilder& b) { b.close(); }},
      {"a not-a-number end point", [&](PathBuilder& b) {
         b.move_to(0, 0);
         b.line_to(nan, 1);
       }},
      {"a not-a-number control point", [&](PathBuilder& b) {
         b.move_to(0, 0);
         // The end point here is finite, so a check of end points alone would let this path
         // through.
         b.quad_to(1, nan, 2, 2);
       }},
      {"an infinite move", [&](PathBuilder& b) {
         b.move_to(inf, 0);
         b.line_to(1, 1);
       }},
  };
  for (const auto& c : cases) {
    PathBuilder builder;
    c.build(builder);
    EXPECT_FALSE(std::move(builder).finish()) << c.name;
  }
}

TEST(FillPath, ASolidRectangleIsExactInsideAndLeavesTheRestUntouched) {
  const struct {
    Color color;
    // Each channel is colour times alpha times 255: 0.2 gives 51 and 0.6 gives 153 when opaque,
    // while full red at alpha 0.6 gives 153 in both red and alpha.
    Rgba8 premultiplied;
  } cases[] = {
      {{0.2F, 0.6F, 1.0F, 1.0F}, {51, 153, 255, 255}},
      {{1.0F, 0.0F, 0.0F, 0.6F}, {153, 0, 0, 153}},
  };
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(12, 12);
    fill_path(target, rect_path(2, 3, 9, 8), solid(c.color));
    for (std::uint32_t y = 0; y < 12; ++y) {
      for (std::uint32_t x = 0; x < 12; ++x) {
        // The right and bottom edges are excluded, so the rectangle covers 7 by 5 pixels. All its
        // edges lie on pixel borders, which is why the anti-aliased paint must still match
        // exactly.
        const bool inside = x >= 2 && x < 9 && y >= 3 && y < 8;
        EXPECT_TRUE(near(target.pixel(x, y), inside ? c.premultiplied : kNone, 0)) << x << "," << y;
      }
    }
  }
}

TEST(FillPath, NonZeroFillsTheOverlapOfTwoSquaresDrawnTheSameWayAndEvenOddLeavesItEmpty) {
  PathBuilder builder;
  // The squares span 0 to 6 and 3 to 9 on both axes, so they share 3 to 6. Both turn the same way,
  // which gives the shared part a winding number of 2: not zero, hence filled by one rule, but
  // even, hence empty by the other.
  for (const float at : {0.0F, 3.0F}) {
    builder.move_to(at, at);
    builder.line_to(at + 6, at);
    builder.line_to(at + 6, at + 6);
    builder.line_to(at, at + 6);
    builder.close();
  }
  const Path squares = *std::move(builder).finish();
  const struct {
    FillRule rule;
    Rgba8 overlap;
  } cases[] = {{FillRule::NonZero, kRed}, {FillRule::EvenOdd, kNone}};
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(10, 10);
    fill_path(target, squares, solid({1, 0, 0, 1}), c.rule);
    EXPECT_TRUE(near(target.pixel(4, 4), c.overlap, 0)) << static_cast<int>(c.rule);
    EXPECT_TRUE(near(target.pixel(5, 5), c.overlap, 0)) << static_cast<int>(c.rule);
    // One pixel lies in the first square alone and one in the second alone, so both rules fill
    // them. The pixel at 1, 7 is inside the bounds of the path but in neither square.
    EXPECT_TRUE(near(target.pixel(1, 1), kRed, 0)) << static_cast<int>(c.rule);
    EXPECT_TRUE(near(target.pixel(7, 7), kRed, 0)) << static_cast<int>(c.rule);
    EXPECT_TRUE(near(target.pixel(1, 7), kNone, 0)) << static_cast<int>(c.rule);
  }
}

TEST(FillPath, AntiAliasingShadesEdgesAndWithoutItEveryPixelIsCoveredOrNot) {
  // The slanted edges cross pixels at uneven places, so anti-aliasing has to give partial
  // coverage. The area is about 134 pixels, which leaves the limits of 50 full and 10 partial
  // pixels well clear of rounding differences.
  PathBuilder builder;
  builder.move_to(1, 1);
  builder.line_to(18.3F, 3.7F);
  builder.line_to(5.5F, 17.2F);
  builder.close();
  const Path triangle = *std::move(builder).finish();
  for (const bool anti_alias : {true, false}) {
    Pixmap target = *Pixmap::create(20, 20);
    fill_path(target, triangle, Paint{Color{1, 0, 0, 1}, BlendMode::SourceOver, anti_alias});
    int full = 0;
    int partial = 0;
    for (std::uint32_t y = 0; y < 20; ++y) {
      for (std::uint32_t x = 0; x < 20; ++x) {
        const std::uint8_t a = target.pixel(x, y).a;
        full += a == 255 ? 1 : 0;
        // Any alpha strictly between 0 and 255 counts as an edge pixel; with anti-aliasing off
        // there must be none.
        partial += a != 0 && a != 255 ? 1 : 0;
      }
    }
    EXPECT_GT(full, 50) << anti_alias;
    if (anti_alias) {
      EXPECT_GT(partial, 10);
    } else {
      EXPECT_EQ(partial, 0);
    }
  }

  // A vertical edge through the middle of a column covers half of it.
  Pixmap target = *Pixmap::create(10, 4);
  fill_path(target, rect_path(2.5F, 0, 8, 4), solid({1, 0, 0, 1}));
  // Half coverage of opaque red is 127.5 in red and alpha, so 128 is expected with a little room
  // for how coverage is rounded. The next column is covered whole and must be exact.
  EXPECT_TRUE(near(target.pixel(2, 1), {128, 0, 0, 128}, 2));
  EXPECT_TRUE(near(target.pixel(3, 1), kRed, 0));
}

TEST(StrokePath, CoversTheWidthAroundTheLineInThePathsSpaceAndCapsAsAsked) {
  const struct {
    const char* name;
    Path line;
    Stroke stroke;
    Transform transform;
    // A stroke reaches half its width to each side: 4 wide around y = 10 covers 8 to 12. Square
    // caps add the same half at the ends, turning 4 to 16 into 2 to 18. In the scaled case the
    // width grows with the path: y = 5 becomes 10 and 2 wide becomes 4, again 8 to 12.
    std::uint32_t left, right, top, bottom;  // covered: [left, right) × [top, bottom)
  } cases[] = {
      {"2 wide", line_path(4, 10, 16, 10), {2.0F}, {}, 4, 16, 9, 11},
      {"4 wide", line_path(4, 10, 16, 10), {4.0F}, {}, 4, 16, 8, 12},
      {"6 wide, vertical", line_path(10, 4, 10, 16), {6.0F}, {}, 7, 13, 4, 16},
      {"4 wide, square caps", line_path(4, 10, 16, 10), {4.0F, 4.0F, LineCap::Square}, {}, 2, 18, 8, 12},
      {"2 wide, scaled twice", line_path(2, 5, 8, 5), {2.0F}, Transform::scale(2, 2), 4, 16, 8, 12},
  };
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(20, 20);
    stroke_path(target, c.line, solid({1, 0, 0, 1}), c.stroke, c.transform);
    for (std::uint32_t y = 0; y < 20; ++y) {
      for (std::uint32_t x = 0; x < 20; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        EXPECT_TRUE(near(target.pixel(x, y), inside ? kRed : kNone, 0)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

// Dashes run from the path's start, on and off by turns, each dash with butt ends.
TEST(StrokePath, DashesAlternateOnAndOffFromThePathsStart) {
  Pixmap target = *Pixmap::create(20, 20);
  Stroke dashed{2.0F};
  // Starting at x = 2, the dashes cover 2 to 6 and 9 to 13, with gaps of 3 between. The third
  // would run from 16 to 20 but is cut where the line ends at 18.
  dashed.dashes = {4.0F, 3.0F};
  stroke_path(target, line_path(2, 10, 18, 10), solid({1, 0, 0, 1}), dashed);
  for (std::uint32_t x = 0; x < 20; ++x) {
    const bool on = (x >= 2 && x < 6) || (x >= 9 && x < 13) || (x >= 16 && x < 18);
    // A width of 2 around y = 10 covers rows 9 and 10; row 11 is the first one below the stroke.
    for (const std::uint32_t y : {9U, 10U}) {
      EXPECT_TRUE(near(target.pixel(x, y), on ? kRed : kNone, 0)) << x << "," << y;
    }
    EXPECT_TRUE(near(target.pixel(x, 11), kNone, 0)) << x;
  }
}

// The transform places the path; the shader and the mask keep to the target's pixels, as in a fill.
TEST(StrokePath, UnderATransformTheShaderAndTheMaskStayInTheTargetsPixels) {
  // The ramp ends at x = 20, the target's width. If the transform stretched it as well, the stroke
  // would get only about halfway from red to blue and differ from the fill.
  LinearGradient red_to_blue;
  red_to_blue.end = {20, 0};
  red_to_blue.stops = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  const Paint gradient{red_to_blue, BlendMode::SourceOver, true};
  Pixmap stroked = *Pixmap::create(20, 4);
  // Doubling x turns the line into 0 to 20 and leaves its width of 2 alone, so the stroke covers
  // the same area as the rectangle filled below, which uses no transform.
  stroke_path(stroked, line_path(0, 1, 10, 1), gradient, {2.0F}, Transform::scale(2, 1));
  Pixmap filled = *Pixmap::create(20, 4);
  fill_path(filled, rect_path(0, 0, 20, 2), gradient);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      EXPECT_TRUE(near(stroked.pixel(x, y), filled.pixel(x, y), 1)) << x << "," << y;
    }
  }

  Mask left_half = *Mask::create(20, 8);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 10; ++x) left_half.at(x, y) = 255;
  }
  Pixmap masked = *Pixmap::create(20, 8);
  // Scaled by two, the stroke covers the full 20 columns and rows 2 to 6, and the mask cuts it at
  // column 10. A mask scaled along with the path would reach column 20 and hide nothing.
  stroke_path(masked, line_path(0, 2, 10, 2), solid({1, 0, 0, 1}), {2.0F}, Transform::scale(2, 2), &left_half);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      const bool shown = x < 10 && y >= 2 && y < 6;
      EXPECT_TRUE(near(masked.pixel(x, y), shown ? kRed : kNone, 0)) << x << "," << y;
    }
  }
}

TEST(DrawingLayer, AMaskShowsTheDrawingOnlyWhereItIsSet) {
  Mask left_half = *Mask::create(10, 6);
  for (std::uint32_t y = 0; y < 6; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) left_half.at(x, y) = 255;
  }
  const Pixmap red = filled_pixmap(10, 6, kRed);
  // Without the mask each of these draws would cover the whole 10 by 6 target; the stroke does so
  // by being 6 wide around y = 3. Whatever is missing afterwards is therefore the mask's doing.
  const struct {
    const char* name;
    std::function<void(Pixmap&)> draw;
  } cases[] = {
      {"fill", [&](Pixmap& t) { fill_path(t, rect_path(0, 0, 10, 6), solid({1, 0, 0, 1}), FillRule::NonZero, {}, &left_half); }},
      {"stroke",
       [&](Pixmap& t) { stroke_path(t, line_path(0, 3, 10, 3), solid({1, 0, 0, 1}), {6.0F}, {}, &left_half); }},
      {"picture", [&](Pixmap& t) { draw_pixmap(t, 0, 0, red, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, {}, &left_half); }},
      {"picture at half opacity",
       [&](Pixmap& t) { draw_pixmap(t, 0, 0, red, 0.5F, BlendMode::SourceOver, FilterQuality::Nearest, {}, &left_half); }},
  };
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(10, 6);
    c.draw(target);
    // The expected colour hangs on the end of the case's name, so renaming the case changes what
    // is checked. Half of 255 is 127.5, hence 128 with a tolerance of 1.
    const bool half = std::string(c.name).ends_with("half opacity");
    for (std::uint32_t y = 0; y < 6; ++y) {
      for (std::uint32_t x = 0; x < 10; ++x) {
        const Rgba8 shown = half ? Rgba8{128, 0, 0, 128} : kRed;
        EXPECT_TRUE(near(target.pixel(x, y), x < 5 ? shown : kNone, half ? 1 : 0)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(DrawPixmap, NearestAtAnOffsetCopiesThePixelsExactly) {
  Pixmap source = *Pixmap::create(3, 2);
  // The values are premultiplied, with no colour channel above its alpha. One is fully transparent
  // and others are faint, so a copy that converted to straight colour and back could lose their
  // exact bytes.
  const Rgba8 pixels[] = {{255, 0, 0, 255}, {0, 200, 0, 200}, {10, 20, 30, 40}, {0, 0, 0, 0}, {1, 2, 3, 4}, {90, 90, 90, 255}};
  for (std::uint32_t i = 0; i < 6; ++i) source.set_pixel(i % 3, i / 3, pixels[i]);
  const struct {
    int x;
    int y;
  } offsets[] = {{4, 5}, {-1, -1}, {8, 9}, {0, 0}};
  // The offsets cover a picture wholly inside, one cut at the top left and one cut at the bottom
  // right. At -1, -1 only the source's pixels 1, 1 and 2, 1 remain, and they land on 0, 0 and 1,
  // 0.
  for (const auto& at : offsets) {
    Pixmap target = *Pixmap::create(10, 10);
    draw_pixmap(target, at.x, at.y, source);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        // Signed arithmetic keeps positions left of or above the picture negative. The casts to
        // unsigned come after the inside check, so the source is not read out of range.
        const int sx = x - at.x;
        const int sy = y - at.y;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
        const Rgba8 expected = inside ? source.pixel(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy)) : kNone;
        EXPECT_TRUE(near(target.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), expected, 0))
            << "drawn at " << at.x << "," << at.y << ", pixel " << x << "," << y;
      }
    }
  }
}

TEST(DrawPixmap, OpacityScalesThePictureAndMultiplyMultipliesAnOpaqueBackground) {
  const Pixmap source = filled_pixmap(2, 2, {200, 100, 50, 255});
  Pixmap faded = *Pixmap::create(2, 2);
  draw_pixmap(faded, 0, 0, source, 0.5F);
  // Opacity scales alpha together with the colours, as premultiplied pixels need: 200, 100, 50,
  // 255 halves to 100, 50, 25 and about 128.
  EXPECT_TRUE(near(faded.pixel(1, 1), {100, 50, 25, 128}, 1));

  Pixmap background = filled_pixmap(4, 4, {200, 100, 50, 255});
  draw_pixmap(background, 1, 1, filled_pixmap(2, 2, {128, 255, 0, 255}), 1.0F, BlendMode::Multiply);
  // Multiplying gives 200 × 128 / 255, about 100, then 100 × 255 / 255 = 100 and 50 × 0 = 0. The
  // corners at 0, 0 and 3, 3 lie outside the 2 by 2 picture and must keep the background.
  EXPECT_TRUE(near(background.pixel(1, 1), {100, 100, 0, 255}, 2));
  EXPECT_TRUE(near(background.pixel(2, 2), {100, 100, 0, 255}, 2));
  EXPECT_TRUE(near(background.pixel(0, 0), {200, 100, 50, 255}, 0));
  EXPECT_TRUE(near(background.pixel(3, 3), {200, 100, 50, 255}, 0));
}

// 40,000 pixels along one side: more than cairo takes, so the layer draws it in windows of 32,764.
TEST(DrawingLayer, PicturesBeyondTheRasterisersLimitAreDrawnAcrossEveryWindow) {
  constexpr std::uint32_t kLong = 40'000;
  // The same checks run once along x and once along y, so that splitting is tested on both axes.
  for (const bool wide : {true, false}) {
    // `along` runs down the long side, `across` over the two pixels of the short one.
    const auto at = [&](const Pixmap& p, std::uint32_t along, std::uint32_t across) {
      return wide ? p.pixel(along, across) : p.pixel(across, along);
    };
    const auto box = [&](float from, float to) { return wide ? Rect{from, 0, to, 2} : Rect{0, from, 2, to}; };
    const std::uint32_t width = wide ? kLong : 2;
    const std::uint32_t height = wide ? 2 : kLong;
    const char* side = wide ? "wide" : "tall";

    Pixmap filled = *Pixmap::create(width, height);
    // This box straddles the border between the windows, with 64 pixels before 32,764 and 136 from
    // there on. The next box lies wholly in the second window, so it shows whether that window's
    // offset is applied.
    fill_rect(filled, box(32'700, 32'900), solid({1, 0, 0, 1}));
    fill_rect(filled, box(39'990, 40'000), solid({1, 0, 0, 1}));
    // 32,763 is the last pixel of the first window and 32,764 the first of the second, where a gap
    // or a shift would show.
    for (const std::uint32_t along : {32'700U, 32'763U, 32'764U, 32'899U, 39'990U, 39'999U}) {
      EXPECT_TRUE(near(at(filled, along, 1), kRed, 0)) << side << " fill at " << along;
    }
    for (const std::uint32_t along : {32'699U, 32'900U, 39'989U}) {
      EXPECT_TRUE(near(at(filled, along, 1), kNone, 0)) << side << " fill at " << along;
    }

    // A source as long as the target is cut into pieces too; each lands where it belongs.
    Pixmap source = *Pixmap::create(width, height);
    for (std::uint32_t i = 0; i < source.words().size(); ++i) {
      // The low 16 bits of the index go into red and green, so a pixel repeats only after 65,536
      // words and a piece shifted by one window cannot pass for the right one. Alpha 255 keeps the
      // pixels valid as premultiplied values.
      source.words()[i] = pack_pixel({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7, 255});
    }
    Pixmap copied = *Pixmap::create(width, height);
    draw_pixmap(copied, 0, 0, source);
    EXPECT_TRUE(copied == source) << side << " copy";

    Pixmap moved = *Pixmap::create(width, height);
    const Pixmap small = filled_pixmap(wide ? 300 : 2, wide ? 2 : 300, kRed);
    // The picture covers 32,650 to 32,950 of the long side: 114 pixels fall in the first window
    // and 186 in the second.
    draw_pixmap(moved, wide ? 32'650 : 0, wide ? 0 : 32'650, small);
    for (const std::uint32_t along : {32'650U, 32'763U, 32'764U, 32'949U}) {
      EXPECT_TRUE(near(at(moved, along, 0), kRed, 0)) << side << " picture at " << along;
    }
    EXPECT_TRUE(near(at(moved, 32'950, 0), kNone, 0)) << side;

    // A mask lies under the target window by window, as the pixels do.
    Mask far_end = *Mask::create(width, height);
    // The mask begins inside the first window and runs on through the second. If the second window
    // read the mask from its start again, it would find unset bytes and the pixels from 32,764 on
    // would be missing.
    for (std::uint32_t along = 30'000; along < kLong; ++along) {
      for (std::uint32_t across = 0; across < 2; ++across) (wide ? far_end.at(along, across) : far_end.at(across, along)) = 255;
    }
    Pixmap masked_fill = *Pixmap::create(width, height);
    fill_rect(masked_fill, box(0, 40'000), solid({1, 0, 0, 1}), {}, &far_end);
    Pixmap masked_copy = *Pixmap::create(width, height);
    draw_pixmap(masked_copy, 0, 0, filled_pixmap(width, height, kRed), 1.0F, BlendMode::SourceOver,
                FilterQuality::Nearest, {}, &far_end);
    // Fill and picture go through the same checks; 29,999 is the last pixel before the mask
    // begins.
    for (const Pixmap* masked : {&masked_fill, &masked_copy}) {
      const char* what = masked == &masked_fill ? "masked fill" : "masked picture";
      EXPECT_TRUE(near(at(*masked, 29'999, 1), kNone, 0)) << side << " " << what;
      for (const std::uint32_t along : {30'000U, 32'763U, 32'764U, 39'999U}) {
        EXPECT_TRUE(near(at(*masked, along, 1), kRed, 0)) << side << " " << what << " at " << along;
      }
    }
  }
}

}  // namespace
}  // namespace tavn
