// SPDX-License-Identifier: Apache-2.0
// The conic verb of paths: kept as a conic with its weight until the rasteriser, where it becomes
// a cubic; the icon pen's exact circles and rounded rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gfx/glyph_fill.h"
#include "gfx/icon_pen.h"
#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "pixel_near.h"

namespace tavn {
namespace {

using V = PathVerb;
// The weight of a quarter circle, cos 45° = √0.5.
constexpr float kQuarter = 0.70710678F;

// Copied into vectors so that whole sequences can be compared with == and printed on failure.
std::vector<V> verbs_of(const Path& path) { return {path.verbs().begin(), path.verbs().end()}; }
std::vector<Point> points_of(const Path& path) { return {path.points().begin(), path.points().end()}; }

void expect_points_near(const std::vector<Point>& actual, const std::vector<Point>& expected, float tolerance) {
  // Guards the indexing below. It ends only this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
  }
}

TEST(ConicPath, KeepsItsControlEndAndWeightAndTheTransformKeepsTheWeight) {
  PathBuilder builder;
  builder.move_to(10, 0);
  builder.conic_to(10, 10, 0, 10, kQuarter);
  builder.line_to(0, 0);
  builder.conic_to(5, -5, 10, 0, 0.25F);
  const auto path = std::move(builder).finish();
  ASSERT_TRUE(path);
  EXPECT_EQ(verbs_of(*path), (std::vector<V>{V::Move, V::Conic, V::Line, V::Conic}));
  // A conic adds two points, its control and then its end, while its weight is kept in a list of
  // its own, in the order of the conics.
  EXPECT_EQ(points_of(*path), (std::vector<Point>{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, -5}, {10, 0}}));
  EXPECT_EQ(std::vector<float>(path->conic_weights().begin(), path->conic_weights().end()),
            (std::vector<float>{kQuarter, 0.25F}));
  // The control point counts toward the bounds, as the other curves' do.
  EXPECT_EQ(path->bounds(), (Rect{0, -5, 10, 10}));
  const auto moved = path->transformed(Transform::translate(1, 2));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->conic_weights().size(), 2U);
  EXPECT_EQ(moved->conic_weights()[1], 0.25F);
  // Point 4 is the second conic's control: (5, -5) moved by (1, 2).
  EXPECT_EQ(moved->points()[4], (Point{6, -3}));
}

// The bad weight does not show at conic_to but at finish, which then returns no path. Zero, a
// negative number, NaN and infinity are each tried on a new builder, because finish uses the
// builder up.
TEST(ConicPath, AWeightThatIsNotPositiveAndFiniteLeavesNoPath) {
  for (const float weight : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
    PathBuilder builder;
    builder.move_to(0, 0);
    builder.conic_to(5, 5, 10, 0, weight);
    EXPECT_FALSE(std::move(builder).finish()) << weight;
  }
}

TEST(ConicPath, TheCubicForAConicIsTheQuadraticsAtWeightOneAndTheCircleConstantAtAQuarterTurn) {
  const struct {
    float weight;
    // For weight w this is 4w / (3(1 + w)): 4 / 6 at 1, and 2 / 4.5 = 4/9 at 0.5.
    float fraction;  // of the way from each end to the control point
  } cases[] = {{1.0F, 2.0F / 3.0F}, {kQuarter, 0.5522847F}, {0.5F, 4.0F / 9.0F}};
  for (const auto& c : cases) {
    const CubicControls controls = conic_as_cubic({0, 0}, {9, 0}, {9, 9}, c.weight);
    EXPECT_NEAR(controls.first.x, 9 * c.fraction, 1e-4) << c.weight;
    EXPECT_NEAR(controls.first.y, 0, 1e-6) << c.weight;
    EXPECT_NEAR(controls.second.x, 9, 1e-6) << c.weight;
    EXPECT_NEAR(controls.second.y, 9 - 9 * c.fraction, 1e-4) << c.weight;
  }
}

TEST(ConicPath, AConicCircleFillsAndStrokesAsTheCubicOvalDoes) {
  // With the origin at 0 and a unit of 1, grid and pixels coincide. The circle spans 8 to 56 both
  // ways, the same box as the oval of size 48 placed at (8, 8).
  IconPen pen(0, 0, 1);
  pen.arc_circle(32, 32, 24);
  const auto conic = std::move(pen.builder()).finish();
  PathBuilder oval;
  add_oval(oval, 8, 8, 48, 48);
  const auto cubic = std::move(oval).finish();
  ASSERT_TRUE(conic && cubic);
  Pixmap a = *Pixmap::create(64, 64);
  Pixmap b = *Pixmap::create(64, 64);
  fill_path(a, *conic, Paint{Color{0, 0, 1, 1}});
  fill_path(b, *cubic, Paint{Color{0, 0, 1, 1}});
  Pixmap c = *Pixmap::create(64, 64);
  Pixmap d = *Pixmap::create(64, 64);
  stroke_path(c, *conic, Paint{Color{1, 0, 0, 1}}, Stroke{3});
  stroke_path(d, *cubic, Paint{Color{1, 0, 0, 1}}, Stroke{3});
  double covered = 0;
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      ASSERT_TRUE(testdata::near(a.pixel(x, y), b.pixel(x, y), 2)) << x << "," << y;
      ASSERT_TRUE(testdata::near(c.pixel(x, y), d.pixel(x, y), 2)) << x << "," << y;
      // Alpha as a share of 255 is the covered part of a pixel, so the sum is the filled area in
      // pixels.
      covered += a.pixel(x, y).a / 255.0;
    }
  }
  // Not two empty pictures: the circle's area, π·24², less what flattening cuts off its edge.
  EXPECT_NEAR(covered, 1809.6, 15);
  // The glyph rasteriser takes the conic as well.
  const auto conic_coverage = glyph_path_coverage(*conic);
  const auto cubic_coverage = glyph_path_coverage(*cubic);
  ASSERT_TRUE(conic_coverage && cubic_coverage);
  Pixmap e = *Pixmap::create(64, 64);
  Pixmap f = *Pixmap::create(64, 64);
  blend_glyph_coverage(e, *conic_coverage, 0, 0, Color{0, 1, 0, 1});
  blend_glyph_coverage(f, *cubic_coverage, 0, 0, Color{0, 1, 0, 1});
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_TRUE(testdata::near(e.pixel(x, y), f.pixel(x, y), 2)) << x << "," << y;
  }
  // The two coverages could also agree by both being empty; a fully green centre rules that out.
  EXPECT_EQ(e.pixel(32, 32), (Rgba8{0, 255, 0, 255}));
}

TEST(IconPen, ArcCircleRunsFromTheRightmostPointDownFirstInFourQuarterConics) {
  IconPen pen(10, 20, 2);
  pen.arc_circle(9, 9, 3);
  const auto path = std::move(pen.builder()).finish();
  ASSERT_TRUE(path);
  EXPECT_EQ(verbs_of(*path), (std::vector<V>{V::Move, V::Conic, V::Conic, V::Conic, V::Conic, V::Close}));
  // Grid (12, 9) and so on, at unit 2 from (10, 20).
  EXPECT_EQ(points_of(*path), (std::vector<Point>{{34, 38},
                                                  {34, 44}, {28, 44},
                                                  {22, 44}, {22, 38},
                                                  {22, 32}, {28, 32},
                                                  {34, 32}, {34, 38}}));
  // The weights come in no particular need of order here, as the four quarters share the same one.
  for (const float weight : path->conic_weights()) EXPECT_FLOAT_EQ(weight, std::sqrt(0.5F));
}

TEST(IconPen, IconRoundRectTakesTheStartOfAnUnusedMoveAndHasCubicCorners) {
  IconPen pen(100, 200, 2);
  pen.move(0, 0);  // no segment yet: the rectangle's start takes its place
  // Height 4 allows a radius of at most 2, so the corners meet halfway up the short sides.
  icon_round_rect(pen, 1, 2, 10, 4, 5);  // the radius is kept to half the height, 2
  const auto path = std::move(pen.builder()).finish();
  ASSERT_TRUE(path);
  // A single Move: the pen's unused one has been replaced, not followed by a second.
  EXPECT_EQ(verbs_of(*path), (std::vector<V>{V::Move, V::Line, V::Cubic, V::Line, V::Cubic, V::Line, V::Cubic, V::Line,
                                             V::Cubic, V::Close}));
  // The control points' distance from where a corner starts or ends, in grid units: 0.5523 of the
  // radius 2.
  const float k = 0.5523F * 2;
  // From grid to path coordinates: g(3, 2) is (106, 204), the left end of the top edge.
  const auto g = [](float a, float b) { return Point{100 + 2 * a, 200 + 2 * b}; };
  // g(11, 4) and g(1, 4) each appear twice in a row because the upright sides have length 4 - 2 ·
  // 2 = 0, yet their Line verbs are still written.
  expect_points_near(points_of(*path),
                     {g(3, 2), g(9, 2), g(9 + k, 2), g(11, 4 - k), g(11, 4), g(11, 4), g(11, 4 + k), g(9 + k, 6),
                      g(9, 6), g(3, 6), g(3 - k, 6), g(1, 4 + k), g(1, 4), g(1, 4), g(1, 4 - k), g(3 - k, 2), g(3, 2)},
                     1e-4F);
}

}  // namespace
}  // namespace tavn
