// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "result_pane_fixture.h"

namespace tavn {
namespace {

using testdata::solid_picture;

constexpr Rgba8 kRedPixel{255, 0, 0, 255};
constexpr Rgba8 kBluePixel{0, 0, 255, 255};
constexpr Rgba8 kWhitePixel{255, 255, 255, 255};

bool close_to(Rgba8 a, Rgba8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

TEST(FittedImagePlan, HalvesWhileMoreThanHalfTheReductionIsLeftThenDrawsTheRestOnce) {
  struct Case {
    const char* name;
    PictureSize image;
    float pane_width, pane_height;
    std::vector<PictureSize> halvings;
    double scale, x, y;
  };
  const Case cases[] = {
      {"fit 0.2: two halvings, then 0.8", {4000, 3000}, 800, 600, {{2000, 1500}, {1000, 750}}, 0.8, 0, 0},
      {"fit 0.5: drawn directly", {4000, 3000}, 2000, 1500, {}, 0.5, 0, 0},
      {"just under 0.5: one halving", {4000, 3000}, 1996, 1500, {{2000, 1500}}, 0.998, 0, 1.5},
      {"odd sides round up", {4001, 3001}, 800, 600, {{2001, 1501}, {1001, 751}}, 600.0 / 751,
       (800 - 1001 * 600.0 / 751) / 2, 0},
      {"2 px wide, a hundredfold smaller", {2, 10000}, 100, 100, {}, 0.01, (100 - 0.02) / 2, 0},
      {"3 px tall, never halved", {1000, 3}, 10, 100, {}, 0.01, 0, (100 - 0.03) / 2},
      {"enlarged four times, centred vertically", {100, 50}, 400, 400, {}, 4, 0, 100},
      {"enlarged, centred horizontally", {50, 100}, 400, 200, {}, 2, 150, 0},
      {"halving stops under 4 px, scale floored", {8, 4096}, 100, 1, {{4, 2048}, {2, 1024}}, 0.01,
       (100 - 0.02) / 2, (1 - 10.24) / 2},
      {"floor: 0.001 drawn at 0.01", {3, 100000}, 100, 100, {}, 0.01, (100 - 0.03) / 2, (100 - 1000) / 2.0},
      {"a halving wider than a picture stops at once", {1U << 30, 8}, 100, 100, {}, 0.01,
       (100 - (1U << 30) * 0.01) / 2, (100 - 0.08) / 2},
      {"the widest halving still made", {1073741822, 8}, 100, 100, {{536870911, 4}, {268435456, 2}}, 0.01,
       (100 - 268435456 * 0.01) / 2, (100 - 0.02) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedImagePlan plan = plan_fitted_image(c.image, c.pane_width, c.pane_height);
    EXPECT_EQ(plan.halvings, c.halvings);
    const auto tolerance = [](double v) { return 1e-5 * std::max(1.0, std::abs(v)); };
    EXPECT_NEAR(plan.draw.scale, c.scale, tolerance(c.scale));
    EXPECT_NEAR(plan.draw.x, c.x, tolerance(c.x));
    EXPECT_NEAR(plan.draw.y, c.y, tolerance(c.y));
  }
}

TEST(FittedImagePlan, ARatioThatIsNotANumberGivesWayToTheOther) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FLOAT_EQ(image_fit({100, 50}, 200, nan), 2.0F);
  EXPECT_FLOAT_EQ(image_fit({100, 50}, nan, 400), 8.0F);
  EXPECT_FLOAT_EQ(image_fit({100, 50}, 200, 400), 2.0F);
  EXPECT_TRUE(std::isnan(image_fit({100, 50}, nan, nan)));
  // With the height unknown the width alone decides whether the image is halved.
  EXPECT_EQ(plan_fitted_image({4000, 3000}, 800, nan).halvings, (std::vector<PictureSize>{{2000, 1500}, {1000, 750}}));
}

// The painted image covers exactly its fitted box and keeps its colours out to the edges.
TEST(FittedImageDrawing, TheImageCoversItsCentredBoxOpaquely) {
  struct Probe {
    std::uint32_t x, y;
    Rgba8 colour;
  };
  struct Case {
    const char* name;
    std::uint32_t image_width, image_height, pane_width, pane_height;
    std::vector<Probe> probes;
  };
  // Left half red, right half blue, over a white pane.
  const Case cases[] = {
      {"4000 × 3000 into 800 × 600", 4000, 3000, 800, 600,
       {{0, 0, kRedPixel}, {0, 599, kRedPixel}, {396, 300, kRedPixel}, {403, 300, kBluePixel},
        {799, 0, kBluePixel}, {799, 599, kBluePixel}}},
      {"100 × 50 into 400 × 400", 100, 50, 400, 400,
       {{200, 98, kWhitePixel}, {0, 101, kRedPixel}, {196, 200, kRedPixel}, {203, 200, kBluePixel},
        {399, 298, kBluePixel}, {200, 301, kWhitePixel}}},
      {"3000 × 4000 into 800 × 600", 3000, 4000, 800, 600,
       {{173, 300, kWhitePixel}, {177, 300, kRedPixel}, {396, 300, kRedPixel}, {403, 300, kBluePixel},
        {622, 300, kBluePixel}, {626, 300, kWhitePixel}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap image = solid_picture(c.image_width, c.image_height, kRedPixel);
    for (std::uint32_t y = 0; y < c.image_height; ++y) {
      for (std::uint32_t x = c.image_width / 2; x < c.image_width; ++x) image.set_pixel(x, y, kBluePixel);
    }
    Pixmap pane = solid_picture(c.pane_width, c.pane_height, kWhitePixel);
    draw_fitted_image(pane, image);
    for (const Probe& p : c.probes) {
      const Rgba8 got = pane.pixel(p.x, p.y);
      EXPECT_TRUE(close_to(got, p.colour, 2)) << p.x << "," << p.y << ": " << int{got.r} << " " << int{got.g} << " "
                                              << int{got.b} << " " << int{got.a};
    }
  }
}

// Large draws are split into bands of rows: a grey ramp, one level a row, enlarged four times
// keeps rising a level every four rows with no seam, gap or shift where the bands meet.
TEST(FittedImageDrawing, BandsOfRowsJoinWithoutSeams) {
  Pixmap ramp = *Pixmap::create(100, 256);
  for (std::uint32_t y = 0; y < 256; ++y) {
    const auto v = static_cast<std::uint8_t>(y);
    for (std::uint32_t x = 0; x < 100; ++x) ramp.set_pixel(x, y, Rgba8{v, v, v, 255});
  }
  Pixmap pane = solid_picture(400, 1024, kRedPixel);
  draw_fitted_image(pane, ramp);
  for (std::uint32_t y = 8; y < 1016; ++y) {
    const double expected = (y + 0.5) / 4.0 - 0.5;
    for (const std::uint32_t x : {0U, 200U, 399U}) {
      const Rgba8 p = pane.pixel(x, y);
      ASSERT_NEAR(p.g, expected, 1.5) << x << "," << y;
      ASSERT_EQ(p.r, p.g) << x << "," << y;
    }
  }
}

// The last draw is bicubic: a light line on grey enlarged eight times rises smoothly to its
// peak and dips below the grey beside it, where a bilinear draw would fall straight to the grey
// and a nearest one would show a hard-edged bar.
TEST(FittedImageDrawing, TheLastDrawIsBicubic) {
  Pixmap line = solid_picture(20, 10, Rgba8{128, 128, 128, 255});
  for (std::uint32_t y = 0; y < 10; ++y) line.set_pixel(10, y, Rgba8{255, 255, 255, 255});
  Pixmap pane = solid_picture(160, 80, kRedPixel);
  draw_fitted_image(pane, line);
  int darkest = 255;
  int distinct = 0;
  int previous = -1;
  for (std::uint32_t x = 40; x < 120; ++x) {
    const int g = pane.pixel(x, 40).g;
    darkest = std::min(darkest, g);
    if (g != previous) ++distinct;
    previous = g;
  }
  EXPECT_LT(darkest, 127) << "no dip beside the line";
  EXPECT_GT(distinct, 8) << "no smooth rise";
}

// Alternate black and white columns are finer than the pane shows: reduced in halving steps they
// average to an even grey all over, without the bands a single large reduction leaves.
TEST(FittedImageDrawing, DetailFinerThanThePaneAveragesToAnEvenGrey) {
  Pixmap image = solid_picture(4000, 3000, kWhitePixel);
  for (std::uint32_t y = 0; y < 3000; ++y) {
    for (std::uint32_t x = 0; x < 4000; x += 2) image.set_pixel(x, y, Rgba8{0, 0, 0, 255});
  }
  Pixmap pane = solid_picture(800, 600, kRedPixel);
  draw_fitted_image(pane, image);
  int lightest = 0;
  int darkest = 255;
  for (std::uint32_t x = 0; x < 800; ++x) {
    const Rgba8 p = pane.pixel(x, 300);
    lightest = std::max<int>(lightest, p.g);
    darkest = std::min<int>(darkest, p.g);
    EXPECT_EQ(p.r, p.g) << x << ": the red pane shows through";
  }
  EXPECT_NEAR(darkest, 128, 4);
  EXPECT_NEAR(lightest, 128, 4);
}

}  // namespace
}  // namespace tavn
