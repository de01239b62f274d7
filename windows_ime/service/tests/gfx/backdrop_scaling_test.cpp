// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_scaling.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gfx/paint.h"
#include "pixel_near.h"

namespace tavn {
namespace {

TEST(BackdropScale, StrongReductionsHalveUntilTheLastDrawIsAtLeastHalf) {
  const BackdropScalePlan plan = plan_backdrop_scale({960, 720}, {48, 36}, 0.5F, 0.5F);
  const std::vector<PictureSize> halvings{{480, 360}, {240, 180}, {120, 90}, {60, 45}};
  EXPECT_EQ(plan.halvings, halvings);
  EXPECT_FLOAT_EQ(plan.scale, 0.8F);

  EXPECT_TRUE(plan_backdrop_scale({960, 720}, {720, 38}, 0.5F, 0.5F).halvings.empty());
  // A tiny picture stops halving before it vanishes.
  const BackdropScalePlan tiny = plan_backdrop_scale({6, 6}, {1, 1}, 0.5F, 0.5F);
  EXPECT_EQ(tiny.halvings, (std::vector<PictureSize>{{3, 3}}));
}

TEST(BackdropScale, TheFocusComesToTheMiddleWithinThePicturesEdges) {
  // The picture's own aspect shows all of it, wherever the focus.
  for (const float focus : {0.0F, 0.3F, 1.0F, -2.0F, 7.0F}) {
    const BackdropScalePlan whole = plan_backdrop_scale({960, 720}, {480, 360}, focus, focus);
    EXPECT_EQ(whole.offset_x, 0.0F);
    EXPECT_EQ(whole.offset_y, 0.0F);
  }
  // A wide target over a tall picture crops top and bottom around the focus.
  EXPECT_FLOAT_EQ(plan_backdrop_scale({400, 800}, {400, 200}, 0.5F, 0.5F).offset_y, 300.0F);
  EXPECT_FLOAT_EQ(plan_backdrop_scale({400, 800}, {400, 200}, 0.5F, 0.1F).offset_y, 0.0F);
  EXPECT_FLOAT_EQ(plan_backdrop_scale({400, 800}, {400, 200}, 0.5F, 0.9F).offset_y, 600.0F);
  // A narrow target: 0 shows the left edge, 1 the right, and beyond them the nearest bound.
  struct Case {
    float focus;
    float offset;
  };
  for (const Case c : {Case{0.0F, 0.0F}, Case{1.0F, 860.0F}, Case{-2.0F, 0.0F}, Case{7.0F, 860.0F},
                       Case{0.5F, 430.0F}}) {
    const BackdropScalePlan plan = plan_backdrop_scale({960, 720}, {100, 720}, c.focus, 0.5F);
    EXPECT_FLOAT_EQ(plan.offset_x, c.offset) << c.focus;
    EXPECT_EQ(plan.offset_y, 0.0F);
  }
}

TEST(BackdropScale, TheDrawnCropShowsThePartTheFocusPicks) {
  // Left half red, right half blue.
  Pixmap picture = *Pixmap::create(200, 100);
  fill_rect(picture, {0, 0, 100, 100}, Paint{Color{1, 0, 0, 1}});
  fill_rect(picture, {100, 0, 200, 100}, Paint{Color{0, 0, 1, 1}});
  const Rgba8 red{255, 0, 0, 255};
  const Rgba8 blue{0, 0, 255, 255};
  const Pixmap left = *scale_backdrop(picture, {40, 40}, 0.0F, 0.5F);
  const Pixmap right = *scale_backdrop(picture, {40, 40}, 1.0F, 0.5F);
  ASSERT_EQ(left.width(), 40U);
  ASSERT_EQ(left.height(), 40U);
  EXPECT_TRUE(testdata::near(left.pixel(20, 20), red, 2));
  EXPECT_TRUE(testdata::near(right.pixel(20, 20), blue, 2));

  const Pixmap small = *scale_backdrop(picture, {20, 10}, 0.5F, 0.5F);
  EXPECT_TRUE(testdata::near(small.pixel(2, 5), red, 2));
  EXPECT_TRUE(testdata::near(small.pixel(17, 5), blue, 2));
  // Halved four times, then drawn: the filters read no transparency from beyond the edges.
  Pixmap green = *Pixmap::create(960, 720);
  fill_rect(green, {0, 0, 960, 720}, Paint{Color{0, 1, 0, 1}});
  const Pixmap tiny = *scale_backdrop(green, {48, 36}, 0.5F, 0.5F);
  for (const auto& [x, y] : {std::pair{0U, 0U}, std::pair{47U, 35U}, std::pair{47U, 0U}, std::pair{24U, 18U}}) {
    EXPECT_TRUE(testdata::near(tiny.pixel(x, y), Rgba8{0, 255, 0, 255}, 1)) << x << "," << y;
  }
}

}  // namespace
}  // namespace tavn
