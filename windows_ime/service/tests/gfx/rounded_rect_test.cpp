// SPDX-License-Identifier: Apache-2.0
#include "gfx/rounded_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/rect_fill.h"

namespace tavn {
namespace {

// Checks the geometry of rounded rectangles at two levels: the path builders are compared verb by
// verb and point by point, and the fill and stroke functions are judged by the pixels they leave
// on a small blank pixmap. Most tests walk a table of named cases, and the name is streamed into
// the failure text to show which row broke. Inputs that give no path must also leave the pixmap
// untouched, so refused cases appear both for the builders and for the drawing calls. Where two
// pictures are expected to match, a further check makes sure the match is not an empty one.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Color kRed{1.0F, 0.0F, 0.0F, 1.0F};

using V = PathVerb;
using Builder = std::optional<Path> (*)(float, float, float, float, float);

Pixmap blank(std::uint32_t width, std::uint32_t height) {
  auto pixmap = Pixmap::create(width, height);
  EXPECT_TRUE(pixmap.has_value());
  return std::move(*pixmap);
}

// Looks at the raw words and not at decoded pixels, so a single stray bit in a colour or alpha
// channel counts as drawing.
bool all_zero(const Pixmap& pixmap) {
  for (const std::uint32_t word : pixmap.words()) {
    if (word != 0) return false;
  }
  return true;
}

void expect_points_near(const Path& path, const std::vector<Point>& expected, std::string_view name) {
  // A fatal assertion leaves only this helper, not the calling test, but it does keep the loop
  // below from indexing past the shorter list.
  ASSERT_EQ(path.points().size(), expected.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The tables give control points in decimals, such as 35.523 for 30 + 0.5523 * 10, so the
    // tolerance absorbs float rounding only.
    EXPECT_NEAR(path.points()[i].x, expected[i].x, 1e-4) << name << " point " << i;
    EXPECT_NEAR(path.points()[i].y, expected[i].y, 1e-4) << name << " point " << i;
  }
}

// The points the outline passes through, each once in a row: a curve whose controls sit on its
// ends traces the same polygon as a line.
std::vector<Point> traced_polygon(const Path& path) {
  std::vector<Point> out;
  for (const Point& p : path.points()) {
    // Only neighbouring duplicates are dropped. The start point that comes back at the end of the
    // outline stays, so a plain rectangle gives five points, not four.
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
  return out;
}

// One move, four lines and four two-point curves make 13 points, the length each quad table below
// must have. The cubic list has three points a curve and so needs 1 + 4 + 12 = 17.
const std::vector<V> kQuadVerbs{V::Move, V::Line, V::Quad, V::Line, V::Quad, V::Line, V::Quad, V::Line, V::Quad, V::Close};
const std::vector<V> kCubicVerbs{V::Move,  V::Line, V::Cubic, V::Line, V::Cubic,
                                 V::Line,  V::Cubic, V::Line, V::Cubic, V::Close};

TEST(RoundedRectPath, ClampsTheRadiusAndTracesTheCorners) {
  struct Case {
    std::string_view name;
    Builder build;
    float x, y, w, h, radius;
    // A reference is enough because the verb lists live at namespace scope and outlast the table.
    const std::vector<V>& verbs;
    std::vector<Point> points;
  };
  // The radius is held between 0 and half the shorter side. For the 20 by 10 box at (1, 2), 50
  // becomes 5, so the top line runs from 1 + 5 = 6 to 21 - 5 = 16. A radius of -3 becomes 0, and
  // both controls of a corner then fall on the corner itself.
  const Case cases[] = {
      // Half the height of 20 is the limit: a capsule whose side lines have no length.
      {"alt capsule", rounded_rect_path_alt, 0, 0, 40, 20, 100, kCubicVerbs,
       {{10, 0}, {30, 0},
        {35.523F, 0}, {40, 4.477F}, {40, 10}, {40, 10},
        {40, 15.523F}, {35.523F, 20}, {30, 20}, {10, 20},
        {4.477F, 20}, {0, 15.523F}, {0, 10}, {0, 10},
        {0, 4.477F}, {4.477F, 0}, {10, 0}}},
      {"alt negative radius", rounded_rect_path_alt, 1, 2, 4, 3, -3, kCubicVerbs,
       {{1, 2}, {5, 2},
        {5, 2}, {5, 2}, {5, 2}, {5, 5},
        {5, 5}, {5, 5}, {5, 5}, {1, 5},
        {1, 5}, {1, 5}, {1, 5}, {1, 2},
        {1, 2}, {1, 2}, {1, 2}}},
      // Half the height of 10 is the limit; the origin is off zero so x and y cannot be swapped.
      {"quad clamped", rounded_rect_path, 1, 2, 20, 10, 50, kQuadVerbs,
       {{6, 2}, {16, 2},
        {21, 2}, {21, 7}, {21, 7},
        {21, 12}, {16, 12}, {6, 12},
        {1, 12}, {1, 7}, {1, 7},
        {1, 2}, {6, 2}}},
      {"quad within limits", rounded_rect_path, 0, 0, 30, 20, 4, kQuadVerbs,
       {{4, 0}, {26, 0},
        {30, 0}, {30, 4}, {30, 16},
        {30, 20}, {26, 20}, {4, 20},
        {0, 20}, {0, 16}, {0, 4},
        {0, 0}, {4, 0}}},
  };
  for (const Case& c : cases) {
    const auto path = c.build(c.x, c.y, c.w, c.h, c.radius);
    ASSERT_TRUE(path.has_value()) << c.name;
    // The verbs are compared as well as the points, since a zero-length side or a collapsed curve
    // must still be emitted: the verb sequence does not depend on the radius.
    EXPECT_EQ(std::vector<V>(path->verbs().begin(), path->verbs().end()), c.verbs) << c.name;
    expect_points_near(*path, c.points, c.name);
  }
}

TEST(RoundedRectPath, RefusesRectanglesThatCannotBeDrawn) {
  struct Case {
    std::string_view name;
    float x, y, w, h, radius;
  };
  // Finite inputs can still be refused. With x and width both 3e38 the right edge would be 6e38,
  // above the float maximum of about 3.4e38, so it becomes infinite. A NaN radius is refused too,
  // whereas a negative one is clamped to 0.
  const Case cases[] = {
      {"negative width", 0, 0, -1, 10, 2},
      {"negative height", 0, 0, 10, -1, 2},
      {"NaN x", kNaN, 0, 10, 10, 2},
      {"NaN y", 0, kNaN, 10, 10, 2},
      {"infinite x", kInf, 0, 10, 10, 2},
      {"infinite width", 0, 0, kInf, 10, 2},
      {"infinite height", 0, 0, 10, kInf, 2},
      {"NaN width", 0, 0, kNaN, 10, 2},
      {"right edge overflows", 3e38F, 0, 3e38F, 10, 2},
      {"bottom edge overflows", 0, 3e38F, 10, 3e38F, 2},
      {"NaN radius", 0, 0, 10, 10, kNaN},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(rounded_rect_path(c.x, c.y, c.w, c.h, c.radius).has_value()) << "quad " << c.name;
    EXPECT_FALSE(rounded_rect_path_alt(c.x, c.y, c.w, c.h, c.radius).has_value()) << "alt " << c.name;
  }
}

TEST(RoundedRectPath, AltCornerControlsUseTheFixedFraction) {
  // With these values the straight top edge ends at 1.25 + 30 - 7.3 = 23.95, and the first control
  // lies 0.5523 * 7.3 = 4.03179 further right, near 27.9818. Its partner on the right side has y
  // near 10.3 - 4.0318 = 6.2682.
  const float x = 1.25F, y = 3.0F, w = 30.0F, h = 20.0F, r = 7.3F;
  const auto path = rounded_rect_path_alt(x, y, w, h, r);
  ASSERT_TRUE(path.has_value());
  // points: move, line end, then the first corner's two controls.
  const float expected = x + w - r + 0.5523F * r;
  // Compares bit patterns, so there is no tolerance at all. The expected value is built in the
  // same order of operations, because regrouping the float terms could change the last bit.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(path->points()[2].x), std::bit_cast<std::uint32_t>(expected));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(path->points()[3].y), std::bit_cast<std::uint32_t>(y + r - 0.5523F * r));
  // The value is one the circle constant would miss, so the check tells them apart.
  EXPECT_NE(expected, x + w - r + 0.55228475F * r);
}

TEST(RoundedRectPath, ZeroRadiusOutlinesAgree) {
  const float x = 1.3F, y = 2.6F, w = 10.2F, h = 5.5F;
  const auto quad = rounded_rect_path(x, y, w, h, 0);
  const auto alt = rounded_rect_path_alt(x, y, w, h, 0);
  ASSERT_TRUE(quad.has_value());
  ASSERT_TRUE(alt.has_value());
  // The verbs differ, with two points a curve against three, so the raw point lists cannot be
  // compared directly. Removing the repeated corner points leaves the same polygon for both.
  EXPECT_EQ(traced_polygon(*quad), traced_polygon(*alt));
  EXPECT_EQ(traced_polygon(*quad).size(), 5U);  // four corners, back to the start

  // The box runs from 1.3 to 11.5 across and from 2.6 to 8.1 down. It fits the pixmap, and its
  // edges fall inside pixels, so the comparison also covers the partly covered border.
  Pixmap from_quad = blank(16, 12);
  Pixmap from_alt = blank(16, 12);
  fill_path(from_quad, *quad, Paint{.shader = kRed});
  fill_path(from_alt, *alt, Paint{.shader = kRed});
  EXPECT_EQ(from_quad, from_alt);
  // Two blank pictures would be equal as well, so this proves that something was filled.
  EXPECT_FALSE(all_zero(from_quad));
}

TEST(RoundedRectFill, QuadAndCubicCornersDifferOnlyInTheCorners) {
  const std::uint32_t x = 2, y = 2, w = 40, h = 20, r = 6;
  Pixmap quad = blank(44, 24);
  Pixmap cubic = blank(44, 24);
  fill_rounded_rect_quad(quad, x, y, w, h, r, kRed);
  fill_rounded_rect_paint(cubic, x, y, w, h, r, kRed);

  // With a radius of 6 the corner zones are columns below 8 or from 36 on, crossed with rows below
  // 8 or from 16 on. They take in the two-pixel margin outside the box, where neither fill should
  // draw.
  const auto in_corner = [&](std::uint32_t px, std::uint32_t py) {
    const bool left = px < x + r, right = px >= x + w - r;
    const bool top = py < y + r, bottom = py >= y + h - r;
    return (left || right) && (top || bottom);
  };
  int corner_differences = 0;
  for (std::uint32_t py = 0; py < quad.height(); ++py) {
    for (std::uint32_t px = 0; px < quad.width(); ++px) {
      if (in_corner(px, py)) {
        // Differences here are counted and not asserted per pixel, because many corner pixels are
        // wholly inside or outside both curves and agree.
        corner_differences += quad.pixel(px, py) == cubic.pixel(px, py) ? 0 : 1;
      } else {
        EXPECT_EQ(quad.pixel(px, py), cubic.pixel(px, py)) << px << "," << py;
      }
    }
  }
  // Without this the test would also pass if both functions used the same kind of curve.
  EXPECT_GT(corner_differences, 0);
  // Row 2 is the first row of the box and row 1 the last one above it, so this pair fixes the top
  // edge to the pixel.
  EXPECT_EQ(quad.pixel(20, 2).a, 255);  // on the straight top edge
  EXPECT_EQ(quad.pixel(20, 1).a, 0);
}

TEST(RoundedRectFill, SmallQuadRadiusFillsThePlainRectangle) {
  struct Case {
    float radius;
    bool corner_full;
  };
  // The switch to a plain rectangle includes 0.5 itself. At 0.6 a quadratic corner cuts away about
  // 0.6 * 0.6 / 6 = 0.06 of the corner pixel, giving an alpha near 240, which is why the limit of
  // 250 below can tell it from a full 255.
  const Case cases[] = {{0.0F, true}, {0.5F, true}, {0.6F, false}, {2.0F, false}};
  for (const Case& c : cases) {
    Pixmap pixmap = blank(12, 12);
    fill_rounded_rect_quad(pixmap, 2, 2, 8, 8, c.radius, kRed);
    const std::uint8_t corner = pixmap.pixel(2, 2).a;
    if (c.corner_full) {
      EXPECT_EQ(corner, 255) << c.radius;
    } else {
      EXPECT_LT(corner, 250) << c.radius;
    }
    EXPECT_EQ(pixmap.pixel(5, 5).a, 255) << c.radius;
    EXPECT_EQ(pixmap.pixel(1, 1).a, 0) << c.radius;
  }
}

TEST(RoundedRectFill, DrawsNothingForRefusedRectangles) {
  struct Case {
    std::string_view name;
    void (*fill)(Pixmap&, float, float, float, float, float, Color);
    float x, y, w, h, radius;
  };
  // The radius of 0.2 takes the plain rectangle route and 2 takes the curved one, so the quad fill
  // is tried on both.
  const Case cases[] = {
      // The plain rectangle taken for a small radius is checked as the rounded one is.
      {"quad small radius, negative height", fill_rounded_rect_quad, 2, 8, 6, -1, 0.2F},
      {"quad small radius, NaN y", fill_rounded_rect_quad, 2, kNaN, 6, 4, 0.2F},
      {"quad negative width", fill_rounded_rect_quad, 8, 2, -4, 6, 2},
      {"quad NaN radius", fill_rounded_rect_quad, 2, 2, 6, 6, kNaN},
      {"paint negative width", fill_rounded_rect_paint, 8, 2, -4, 6, 2},
      {"paint NaN x", fill_rounded_rect_paint, kNaN, 2, 6, 6, 2},
      {"default negative height", fill_rounded_rect, 2, 8, 6, -1, 2},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh pixmap, so a failure points at its own row and cannot be left over
    // from an earlier one.
    Pixmap pixmap = blank(12, 12);
    c.fill(pixmap, c.x, c.y, c.w, c.h, c.radius, kRed);
    EXPECT_TRUE(all_zero(pixmap)) << c.name;
  }
}

TEST(RoundedRectFill, DefaultFillHasCubicCorners) {
  Pixmap by_default = blank(24, 16);
  Pixmap cubic = blank(24, 16);
  Pixmap quad = blank(24, 16);
  fill_rounded_rect(by_default, 2, 2, 20, 12, 5, kRed);
  fill_rounded_rect_paint(cubic, 2, 2, 20, 12, 5, kRed);
  fill_rounded_rect_quad(quad, 2, 2, 20, 12, 5, kRed);
  EXPECT_EQ(by_default, cubic);
  // The equality above would say nothing if all three fills looked alike; this shows that the
  // chosen size and radius do separate the two curves.
  EXPECT_NE(by_default, quad);
}

TEST(StrokeRoundedRect, OutlineIsInsetByHalfTheLine) {
  struct Case {
    std::string_view name;
    float x, y, w, h, radius, line_width;
    std::optional<Rect> inset;  // left, top, width, height of the expected outline
    float inset_radius;
  };
  // Half the line width is added to the origin and the full width taken from each side: at width 1
  // the 20 by 10 box becomes 19 by 9 at 0.5, and the radius 6 becomes 5.5. A radius of 0.25 less 1
  // would be negative and ends at 0. A 1 px box less a 2 px line leaves a width of -1, hence no
  // outline.
  const Case cases[] = {
      {"one pixel", 0, 0, 20, 10, 6, 1, Rect{0.5F, 0.5F, 19, 9}, 5.5F},
      {"radius under half the line", 3, 4, 20, 10, 0.25F, 2, Rect{4, 5, 18, 8}, 0},
      {"line wider than the box", 0, 0, 1, 10, 2, 2, std::nullopt, 0},
      {"NaN width of line", 0, 0, 20, 10, 6, kNaN, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const auto outline = stroke_rounded_rect_outline(c.x, c.y, c.w, c.h, c.radius, c.line_width);
    if (!c.inset) {
      EXPECT_FALSE(outline.has_value()) << c.name;
      continue;
    }
    // The Rect merely carries four numbers here: its right and bottom members hold the width and
    // height, 19 and 9 in the first case, and go to the builder as such.
    const auto expected = rounded_rect_path_alt(c.inset->left, c.inset->top, c.inset->right, c.inset->bottom,
                                                c.inset_radius);
    ASSERT_TRUE(outline.has_value()) << c.name;
    ASSERT_TRUE(expected.has_value()) << c.name;
    EXPECT_TRUE(std::ranges::equal(outline->verbs(), expected->verbs())) << c.name;
    // Exact equality works because the inset values, such as 0.5 and 5.5, have exact float
    // representations.
    EXPECT_TRUE(std::ranges::equal(outline->points(), expected->points())) << c.name;
  }
}

TEST(StrokeRoundedRect, OnePixelLineIsCrispOnTheTopEdge) {
  Pixmap pixmap = blank(20, 10);
  stroke_rounded_rect(pixmap, 0, 0, 20, 10, 6, kRed, 1);
  // The line is centred on y = 0.5 and 1 px wide, so it covers row 0 from 0 to 1 completely and
  // leaves row 1 untouched. An outline without the inset would be centred on y = 0 and spread over
  // two rows.
  EXPECT_NEAR(pixmap.pixel(10, 0).a, 255, 2);
  EXPECT_EQ(pixmap.pixel(10, 1).a, 0);
  // The stroke's outer edge has radius 6 around (6, 6). The nearest point of this pixel, (1, 1),
  // is about 7.07 away.
  EXPECT_EQ(pixmap.pixel(0, 0).a, 0);  // cut away by the corner
}

TEST(StrokeRoundedRect, DrawsNothingWithoutAnOutline) {
  Pixmap pixmap = blank(20, 10);
  // The 2 px line is wider than the 1 px box, so the inset width would be -1. The second call is
  // refused for its NaN position.
  stroke_rounded_rect(pixmap, 0, 0, 1, 10, 2, kRed, 2);
  stroke_rounded_rect(pixmap, kNaN, 0, 20, 10, 2, kRed, 1);
  EXPECT_TRUE(all_zero(pixmap));
}

TEST(FillRectPath, DrawsNothingForRefusedRectangles) {
  struct Case {
    std::string_view name;
    float x, y, w, h;
  };
  // Covers each way a side can be unusable: negative, NaN, infinite, or finite in both parts but
  // overflowing once added.
  const Case cases[] = {
      {"negative height", 2, 5, 4, -1},  {"negative width", 5, 2, -1, 4},     {"NaN x", kNaN, 2, 4, 4},
      {"NaN y", 2, kNaN, 4, 4},          {"NaN height", 2, 2, 4, kNaN},      {"infinite width", 2, 2, kInf, 4},
      {"infinite x", -kInf, 2, 4, 4},    {"right edge overflows", 3e38F, 2, 3e38F, 4},
  };
  for (const Case& c : cases) {
    Pixmap pixmap = blank(8, 8);
    fill_rect_path(pixmap, c.x, c.y, c.w, c.h, kRed);
    EXPECT_TRUE(all_zero(pixmap)) << c.name;
  }
}

TEST(FillRectPath, FillsExactlyTheRectangle) {
  Pixmap pixmap = blank(8, 8);
  fill_rect_path(pixmap, 2, 3, 4, 2, kRed);
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      // The far edges are exclusive: 2 + 4 = 6 and 3 + 2 = 5. All four edges lie on whole pixels,
      // so no pixel is partly covered and exact colours can be expected.
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(pixmap.pixel(x, y), (inside ? Rgba8{255, 0, 0, 255} : Rgba8{})) << x << "," << y;
    }
  }
}

TEST(FillRectPath, LaysTheColourOverWhatIsThere) {
  Pixmap pixmap = blank(8, 8);
  fill_rect_path(pixmap, 0, 0, 8, 8, Color{0, 0, 1, 1});
  fill_rect_path(pixmap, 2, 3, 4, 2, Color{1, 0, 0, 0.5F});
  const Rgba8 mixed = pixmap.pixel(3, 4);
  // Half-transparent red over opaque blue leaves 255 * 0.5 = 127.5 in both channels. The tolerance
  // of 1 accepts either rounding, while the alpha has to stay at exactly 255.
  EXPECT_NEAR(mixed.r, 128, 1);
  EXPECT_EQ(mixed.g, 0);
  EXPECT_NEAR(mixed.b, 128, 1);
  EXPECT_EQ(mixed.a, 255);
  // Column 1 lies just left of the second rectangle, so the first fill must survive there
  // unchanged.
  EXPECT_EQ(pixmap.pixel(1, 4), (Rgba8{0, 0, 255, 255}));
}

}  // namespace
}  // namespace tavn
