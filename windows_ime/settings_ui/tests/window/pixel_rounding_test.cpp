// SPDX-License-Identifier: Apache-2.0
#include "window/pixel_rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tavn::settings_window {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(PixelRounding, RoundsAndRaisesIntoTheSigned32BitRange) {
  struct Case {
    double v;
    std::int32_t rounded;
    std::int32_t raised;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.5, 1, 1},      {-0.5, -1, 0},   {2.4, 2, 3},      {-2.6, -3, -2},   {7.0, 7, 7},
      {3e9, kMax, kMax}, {-3e9, kMin, kMin}, {inf, kMax, kMax}, {-inf, kMin, kMin}, {nan, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(saturated_round(c.v), c.rounded);
    EXPECT_EQ(saturated_ceil(c.v), c.raised);
  }
}

TEST(PixelRounding, AddsAndSubtractsWithoutWrapping) {
  EXPECT_EQ(saturating_add(kMax, 1), kMax);
  EXPECT_EQ(saturating_add(kMin, -1), kMin);
  EXPECT_EQ(saturating_add(5, -7), -2);
  EXPECT_EQ(saturating_subtract(kMin, 1), kMin);
  EXPECT_EQ(saturating_subtract(0, kMin), kMax);
  EXPECT_EQ(saturating_subtract(10, 4), 6);
}

}  // namespace
}  // namespace tavn::settings_window
