// SPDX-License-Identifier: Apache-2.0
// Vertical gradient fills of the candidate cells: the gradient spans the rectangle, not the path;
// offsets are clamped; only three or four stops fill; a rectangle without height makes no
// gradient; a mask keeps the fill to its pixels.
#include "gfx/fill_path_gradient.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "gfx/rect_fill.h"
#include "pixel_near.h"

namespace tavn {
namespace {

// Fills small pixmaps with fill_path_gradient and reads single pixels back, and looks at the
// result of vertical_gradient directly where only the stops matter. The path and the mask decide
// which pixels change, while the separate rectangle decides which colour each row gets. A refused
// fill must return false and leave the pixmap untouched.
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kGrey{0.5F, 0.5F, 0.5F, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Dereferences the result of create without a check, so it is only for sizes that create accepts.
Pixmap blank(std::uint32_t w, std::uint32_t h) { return *Pixmap::create(w, h); }

// Compares whole pixel words, so a change in any channel counts, alpha included.
bool all_zero(const Pixmap& p) {
  for (const std::uint32_t word : p.words()) {
    if (word != 0) return false;
  }
  return true;
}

TEST(FillPathGradient, TheGradientRunsDownTheRectangleNotThePath) {
  Pixmap target = blank(20, 100);
  // A band from row 70 to row 80 of a gradient over rows 0 to 100.
  const auto band = rect_path(0, 70, 20, 10);
  ASSERT_TRUE(band);
  const std::array<GradientStop, 3> stops = {{{0.0F, kBlack}, {0.5F, kGrey}, {1.0F, kWhite}}};
  ASSERT_TRUE(fill_path_gradient(target, *band, Rect{0, 0, 20, 100}, stops));
  // The middle of row 75 is y = 75.5, or 0.755 of the 100 rows. Between grey at 0.5 and white at 1
  // the shade equals the offset, so the value is 0.755 * 255 = 192.5, rounded to 193. A gradient
  // over the band alone would be at 0.55 there, about 140, far outside the tolerance of 2.
  const std::uint8_t at_75 = static_cast<std::uint8_t>(std::lround(0.755F * 255.0F));  // row 75's middle
  EXPECT_TRUE(testdata::near(target.pixel(10, 75), Rgba8{at_75, at_75, at_75, 255}, 2));
  EXPECT_EQ(target.pixel(10, 60), (Rgba8{})) << "nothing outside the path";
  EXPECT_EQ(target.pixel(10, 85), (Rgba8{}));
}

TEST(FillPathGradient, OffsetsAreClampedToTheRectangle) {
  // -0.5 becomes 0, 0.25 stays, and 1.5 and infinity both become 1. Infinity is clamped like any
  // other large offset, whereas NaN is refused in the next test.
  const std::array<GradientStop, 4> stops = {
      {{-0.5F, kBlack}, {0.25F, kGrey}, {1.5F, kWhite}, {std::numeric_limits<float>::infinity(), kBlack}}};
  const auto gradient = vertical_gradient(10.0F, 30.0F, stops);
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->start, (Point{0, 10}));
  EXPECT_EQ(gradient->end, (Point{0, 30}));
  std::vector<float> offsets;
  for (const GradientStop& stop : gradient->stops) offsets.push_back(stop.offset);
  EXPECT_EQ(offsets, (std::vector<float>{0.0F, 0.25F, 1.0F, 1.0F}));
  EXPECT_EQ(gradient->stops[2].color, kWhite);
}

TEST(FillPathGradient, GradientsThatCannotBeMadeFillNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const std::array<GradientStop, 3> three = {{{0.0F, kBlack}, {0.5F, kGrey}, {1.0F, kWhite}}};
  struct Case {
    const char* name;
    Rect over;
    std::vector<GradientStop> stops;
  };
  // The rectangles are left, top, right, bottom: {0, 5, 10, 5} has a height of 0, and {0, 8, 10,
  // 2} has its bottom above its top.
  const std::vector<Case> cases = {
      {"two stops", {0, 0, 10, 10}, {{0.0F, kBlack}, {1.0F, kWhite}}},
      {"five stops", {0, 0, 10, 10}, {three[0], three[1], three[2], three[1], three[0]}},
      {"no height", {0, 5, 10, 5}, {three.begin(), three.end()}},
      {"upside down", {0, 8, 10, 2}, {three.begin(), three.end()}},
      {"endless", {0, 0, 10, std::numeric_limits<float>::infinity()}, {three.begin(), three.end()}},
      {"offset not a number", {0, 0, 10, 10}, {three[0], {kNaN, kGrey}, three[2]}},
      {"colour not a number", {0, 0, 10, 10}, {three[0], {0.5F, {kNaN, 0, 0, 1}}, three[2]}},
  };
  const auto square = rect_path(0, 0, 10, 10);
  ASSERT_TRUE(square);
  for (const Case& c : cases) {
    Pixmap target = blank(10, 10);
    EXPECT_FALSE(fill_path_gradient(target, *square, c.over, c.stops)) << c.name;
    // The refusal has to come before any drawing; a fill that stopped halfway would leave pixels
    // behind.
    EXPECT_TRUE(all_zero(target)) << c.name;
  }
}

TEST(FillPathGradient, TheMaskKeepsTheFillToItsPixels) {
  Pixmap target = blank(10, 10);
  auto mask = Mask::create(10, 10);
  ASSERT_TRUE(mask);
  for (std::uint32_t y = 0; y < 10; ++y) {
    // Opens columns 0 to 4 and leaves 5 to 9 closed, so x = 2 is filled and x = 7 is not.
    for (std::uint32_t x = 0; x < 5; ++x) mask->at(x, y) = 255;
  }
  const auto square = rect_path(0, 0, 10, 10);
  ASSERT_TRUE(square);
  // White at every stop, so that a difference between the two pixels can come only from the mask.
  const std::array<GradientStop, 3> stops = {{{0.0F, kWhite}, {0.5F, kWhite}, {1.0F, kWhite}}};
  ASSERT_TRUE(fill_path_gradient(target, *square, Rect{0, 0, 10, 10}, stops, &*mask));
  EXPECT_EQ(target.pixel(2, 5), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(target.pixel(7, 5), (Rgba8{}));
}

}  // namespace
}  // namespace tavn
