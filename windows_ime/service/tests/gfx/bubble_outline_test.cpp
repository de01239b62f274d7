// SPDX-License-Identifier: Apache-2.0
// The bubble skins' cell outline: the card with its cut corner and tail point by point, how the
// tail and the cut shrink in short and narrow bodies, the cloud's tail, and the bodies that give
// no outline.
#include "gfx/bubble_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavn {
namespace {

using V = PathVerb;

BubbleSpec bubble_of(BubbleStyle style, float radius, float ornament) {
  BubbleSpec b;
  b.radius = radius;
  b.tail_width = 7.0F;
  b.tail_height = 3.0F;
  b.style = style;
  b.edge_inset = 2.0F;
  b.ornament_size = ornament;
  b.resting_opacity = 0.72F;
  b.min_vertical_padding = 12;
  b.min_item_gap = 20;
  return b;
}

const BubbleSpec kCloud = bubble_of(BubbleStyle::Cloud, 10.0F, 8.0F);
const BubbleSpec kGlass = bubble_of(BubbleStyle::Glass, 9.0F, 7.0F);
const BubbleSpec kPaper = bubble_of(BubbleStyle::Paper, 5.0F, 7.0F);

bool has_point(const Path& path, Point p) {
  for (const Point& q : path.points()) {
    if (std::abs(q.x - p.x) < 1e-3F && std::abs(q.y - p.y) < 1e-3F) return true;
  }
  return false;
}

TEST(BubbleOutline, TheCardRunsAlongTheTailTheCutCornerAndTheRoundedOnes) {
  // Body 100 × 30 at (10, 20), scale 1: tail 3 high, so the body ends at 47 and the tip lies on
  // 50; radius 9; the tail starts at 10 + max(9, 7) = 19 and is 7 wide; the cut is 7.
  const auto path = bubble_outline(10.0F, 20.0F, 100.0F, 30.0F, kGlass, 1.0F);
  ASSERT_TRUE(path);
  const std::vector<V> verbs = {V::Move, V::Line, V::Quad, V::Quad, V::Line, V::Quad, V::Line,
                                V::Line, V::Line, V::Quad, V::Line, V::Quad, V::Close};
  EXPECT_EQ(std::vector<V>(path->verbs().begin(), path->verbs().end()), verbs);
  const std::vector<Point> points = {
      {19, 47},   {19, 47},                   // along the bottom to the tail
      {19.7F, 50}, {17.6F, 50},               // down to the tip
      {23.34F, 49.4F}, {26, 47},              // and back up
      {101, 47},  {110, 47}, {110, 38},       // bottom right corner
      {110, 27},  {103, 20},                  // the cut corner
      {19, 20},   {10, 20},  {10, 29},        // top left corner
      {10, 38},   {10, 47},  {19, 47},        // bottom left corner
  };
  ASSERT_EQ(path->points().size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(path->points()[i].x, points[i].x, 1e-4) << "point " << i;
    EXPECT_NEAR(path->points()[i].y, points[i].y, 1e-4) << "point " << i;
  }
  EXPECT_EQ(path->bounds(), (Rect{10, 20, 110, 50}));
}

struct Caps {
  std::string name;
  float w, h, s;
  float tail;  // the tail's height
  float cut;   // the cut corner's side
  float radius;
};

TEST(BubbleOutline, TheTailTheCutAndTheCornersShrinkWithTheBody) {
  const std::vector<Caps> cases = {
      // A 12 px cell leaves a body 8 high: the tail is a sixth of it, the cut a third of the rest.
      {"12 px cell", 60, 8, 1, 8.0F / 6.0F, (8.0F - 8.0F / 6.0F) / 3.0F, (8.0F - 8.0F / 6.0F) / 2.0F},
      {"roomy at 144 DPI", 120, 40, 1.5F, 4.5F, 10.5F, 17.75F},
      // Narrow: the cut is a fifth of the width, the radius half of it.
      {"narrow", 10, 40, 1, 3, 2, 5},
  };
  for (const Caps& c : cases) {
    SCOPED_TRACE(c.name);
    const float x0 = 2.0F;
    const float y0 = 2.0F;
    const float x1 = x0 + c.w;
    const float yb = y0 + c.h - c.tail;
    for (const BubbleSpec* style : {&kGlass, &kPaper}) {
      const auto path = bubble_outline(x0, y0, c.w, c.h, *style, c.s);
      ASSERT_TRUE(path);
      const float r = std::min(style->radius * c.s, c.radius);
      EXPECT_NEAR(path->points()[0].y, yb, 1e-4) << "the body ends a tail above the bottom";
      EXPECT_NEAR(path->bounds().bottom, y0 + c.h, 1e-4) << "the tip lies on the bottom";
      EXPECT_TRUE(has_point(*path, {x1, y0 + c.cut})) << "the cut starts down the right side";
      EXPECT_TRUE(has_point(*path, {x1 - c.cut, y0})) << "and ends along the top";
      EXPECT_TRUE(has_point(*path, {x0, y0 + r})) << "the top left corner's radius";
      EXPECT_TRUE(has_point(*path, {x1, yb - r})) << "the bottom right corner's radius";
    }
  }
}

TEST(BubbleOutline, TheCloudsTailReachesTheBottomOfAShortBody) {
  // The 12 px cell's body: 8 high, so the tail is 8 / 6 and the cloud's height 8 − 8 / 6.
  const float h = 8.0F;
  const float tail = h / 6.0F;
  const float yb = 2.0F + h - tail;
  const float ch = h - tail;
  const float cw = std::min(60.0F, 8.0F * 8.75F);
  const auto path = bubble_outline(2.0F, 2.0F, 60.0F, h, kCloud, 1.0F);
  ASSERT_TRUE(path);
  ASSERT_EQ(path->verbs().size(), 9U);
  EXPECT_EQ(path->verbs()[0], V::Move);
  EXPECT_EQ(path->verbs()[6], V::Quad);
  EXPECT_EQ(path->verbs()[7], V::Quad);
  EXPECT_EQ(path->verbs()[8], V::Close);
  const Point start{2.0F + 0.29F * cw, yb - 0.025F * ch};
  EXPECT_NEAR(path->points()[0].x, start.x, 1e-4);
  EXPECT_NEAR(path->points()[0].y, start.y, 1e-4);
  EXPECT_TRUE(has_point(*path, {2.0F + 0.16F * cw, 2.0F + h})) << "the tail's tip";
  EXPECT_NEAR(path->points().back().x, start.x, 1e-4) << "the tail returns to the start";
  EXPECT_NEAR(path->points().back().y, start.y, 1e-4);
  EXPECT_NEAR(path->bounds().bottom, 2.0F + h, 1e-4);
  EXPECT_NEAR(path->bounds().top, 2.0F - 0.08F * ch, 1e-4) << "the top bulges over the body";
}

TEST(BubbleOutline, BodiesWithoutAreaOrNumbersGiveNoOutline) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Body {
    float x, y, w, h, s;
  };
  for (const BubbleSpec* style : {&kCloud, &kGlass, &kPaper}) {
    for (const Body& b : {Body{0, 0, 0, 20, 1}, Body{0, 0, 20, 0, 1}, Body{0, 0, -4, 20, 1}, Body{0, 0, 20, -1, 1},
                          Body{0, 0, kNaN, 20, 1}, Body{kInf, 0, 20, 20, 1}, Body{0, 0, 20, 20, kNaN}}) {
      EXPECT_FALSE(bubble_outline(b.x, b.y, b.w, b.h, *style, b.s))
          << static_cast<int>(style->style) << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h << " s " << b.s;
    }
  }
}

}  // namespace
}  // namespace tavn
