// SPDX-License-Identifier: Apache-2.0
#pragma once
// Comparing pixels within a tolerance a channel, as anti-aliased edges and rounded colours need.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/pixmap.h"

namespace tavn::testdata {

inline ::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance) {
  const auto off = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
  if (!off(actual.r, expected.r) && !off(actual.g, expected.g) && !off(actual.b, expected.b) &&
      !off(actual.a, expected.a)) {
    return ::testing::AssertionSuccess();
  }
  const auto show = [](Rgba8 p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
  };
  return ::testing::AssertionFailure() << show(actual) << " is not within " << tolerance << " of " << show(expected);
}

}  // namespace tavn::testdata
