// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_window/tool_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "gfx/rect_fill.h"
#include "pixel_near.h"

namespace tavn {
namespace {

constexpr Color kInk{0.0F, 0.0F, 1.0F, 1.0F};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool blank(const Pixmap& picture) {
  return std::all_of(picture.words().begin(), picture.words().end(), [](std::uint32_t w) { return w == 0; });
}

struct Probe {
  std::uint32_t x;
  std::uint32_t y;
  std::uint8_t alpha;
};

void expect_probes(const Pixmap& picture, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_NEAR(picture.pixel(p.x, p.y).a, p.alpha, 2) << p.x << "," << p.y;
  }
}

TEST(StrokeRoundRectInset, AOnePixelLineLiesJustInsideTheRectangle) {
  // The path runs at 0.5 … 99.5 and 0.5 … 39.5: the outermost rows and columns are covered whole
  // and nothing falls outside the picture.
  Pixmap picture = *Pixmap::create(100, 40);
  stroke_round_rect_inset(picture, PixelBox{0, 0, 100, 40}, 0.0F, kInk, 1.0F);
  expect_probes(picture, {{50, 0, 255}, {50, 39, 255}, {0, 20, 255}, {99, 20, 255}, {0, 0, 255}, {99, 39, 255},
                          {50, 1, 0}, {50, 38, 0}, {1, 20, 0}, {98, 20, 0}, {50, 20, 0}});
}

TEST(StrokeRoundRectInset, TheRadiusIsTheInsetPathsOwn) {
  // Width 10, radius 10: the path's corner is a 10-pixel arc around (15, 15), so the outer edge
  // turns with radius 15 and leaves (3, 3) empty; along the sides the line covers 0 … 10.
  Pixmap picture = *Pixmap::create(100, 40);
  stroke_round_rect_inset(picture, PixelBox{0, 0, 100, 40}, 10.0F, kInk, 10.0F);
  expect_probes(picture, {{3, 3, 0}, {50, 0, 255}, {50, 9, 255}, {50, 10, 0}, {0, 20, 255}, {50, 20, 0}});
}

TEST(StrokeRoundRectInset, ALineWiderThanTheRectangleDrawsNothing) {
  Pixmap picture = *Pixmap::create(20, 20);
  stroke_round_rect_inset(picture, PixelBox{0, 0, 10, 4}, 2.0F, kInk, 6.0F);
  EXPECT_TRUE(blank(picture));
}

TEST(FillToolRoundRect, FillsTheRoundedRectangle) {
  Pixmap picture = *Pixmap::create(40, 30);
  fill_tool_round_rect(picture, PixelBox{5, 5, 30, 20}, 8.0F, kInk);
  // Inside, at the middle of an edge, and in the cut-off corner.
  expect_probes(picture, {{20, 15, 255}, {20, 5, 255}, {5, 15, 255}, {5, 5, 0}, {4, 15, 0}, {35, 15, 0}});
}

// Rectangles no shape can be made of, for both the rounded and the plain fill.
TEST(ToolCanvasRefusals, RectanglesThatCannotBeDrawnLeaveThePictureBlank) {
  struct Case {
    const char* name;
    PixelBox rect;
    float radius;
  };
  const Case cases[] = {
      {"height -1", {2, 2, 10, -1}, 2},
      {"width -1", {2, 2, -1, 10}, 2},
      {"x not a number", {kNaN, 2, 10, 10}, 2},
      {"y not a number", {2, kNaN, 10, 10}, 2},
      {"width not a number", {2, 2, kNaN, 10}, 2},
      {"infinite width", {2, 2, kInf, 10}, 2},
      {"x infinite", {-kInf, 0, 10, 10}, 2},
      {"empty", {2, 2, 0, 10}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Pixmap rounded = *Pixmap::create(16, 16);
    fill_tool_round_rect(rounded, k.rect, k.radius, kInk);
    EXPECT_TRUE(blank(rounded));
    Pixmap plain = *Pixmap::create(16, 16);
    fill_rect_path(plain, k.rect.x, k.rect.y, k.rect.width, k.rect.height, kInk);
    EXPECT_TRUE(blank(plain));
  }
  // A radius that is not a number gives no rounded path either.
  Pixmap picture = *Pixmap::create(16, 16);
  fill_tool_round_rect(picture, PixelBox{2, 2, 10, 10}, kNaN, kInk);
  EXPECT_TRUE(blank(picture));
}

// A corner line: (15, 15) → (35, 15) → (35, 35), 10 pixels wide.
PathBuilder corner_line() {
  PathBuilder path;
  path.move_to(15, 15);
  path.line_to(35, 15);
  path.line_to(35, 35);
  return path;
}

TEST(StrokeRoundPath, StrokesWithRoundCapsAndJoins) {
  Pixmap picture = *Pixmap::create(50, 50);
  stroke_round_path(picture, corner_line(), kInk, 10.0F);
  // The cap reaches 5 pixels before the start; the outer corner is rounded off, not mitred.
  expect_probes(picture, {{11, 15, 255}, {25, 15, 255}, {35, 25, 255}, {9, 15, 0}, {39, 10, 0}, {25, 25, 0}});
}

TEST(StrokeRoundPath, EveryKindOfSegmentIsStroked) {
  Pixmap picture = *Pixmap::create(60, 60);
  PathBuilder path;
  path.move_to(10, 10);
  path.quad_to(30, 0, 50, 10);
  path.cubic_to(60, 30, 40, 50, 30, 50);
  path.line_to(10, 40);
  path.close();
  stroke_round_path(picture, std::move(path), kInk, 2.0F);
  // On the closing segment from (10, 40) back to (10, 10), and nothing in the middle.
  expect_probes(picture, {{10, 25, 255}, {30, 30, 0}});
}

TEST(StrokeRoundPath, AnEmptyOrMoveOnlyPathDrawsNothing) {
  struct Case {
    const char* name;
    PathBuilder path;
  };
  Case cases[3] = {{"empty", {}}, {"one move", {}}, {"moves only", {}}};
  cases[1].path.move_to(10, 10);
  cases[2].path.move_to(10, 10);
  cases[2].path.move_to(20, 20);
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    Pixmap picture = *Pixmap::create(30, 30);
    stroke_round_path(picture, std::move(k.path), kInk, 4.0F);
    EXPECT_TRUE(blank(picture));
  }
}

TEST(StrokePathWidth, IsAPlainStrokeWithButtEnds) {
  const auto path = corner_line().finish();
  ASSERT_TRUE(path);
  Pixmap picture = *Pixmap::create(50, 50);
  stroke_path_width(picture, *path, kInk, 10.0F);
  // Nothing before the start; the mitred corner fills out to (40, 10).
  expect_probes(picture, {{14, 15, 0}, {15, 15, 255}, {25, 15, 255}, {39, 10, 255}});
}

TEST(ColorToRgba8, ChannelsAreRoundedClampedAndPackedRedLowest) {
  struct Case {
    Color colour;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {{1.2F, 0.5F, -0.1F, 0.3F}, 0x000080FFU},
      {{0.2F, 0.4F, 0.6F, 1.0F}, 0x00996633U},  // 51.5, 102.5 and 153.5 truncated
      {{0.0F, 0.0F, 1.0F, 0.0F}, 0x00FF0000U},
      {{1.0F, 1.0F, 1.0F, 1.0F}, 0x00FFFFFFU},
      {{kNaN, 0.002F, 0.001F, 1.0F}, 0x00000100U},  // 1.01 and 0.755
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    EXPECT_EQ(color_to_rgba8(k.colour), k.expected);
  }
}

}  // namespace
}  // namespace tavn
