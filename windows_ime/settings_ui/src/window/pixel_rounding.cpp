// SPDX-License-Identifier: Apache-2.0
#include "window/pixel_rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavn::settings_window {
namespace {

std::int32_t saturated(double whole) {
  if (std::isnan(whole)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(whole, kLow, kHigh));
}

}  // namespace

std::int32_t saturated_round(double v) { return saturated(std::round(v)); }

std::int32_t saturated_ceil(double v) { return saturated(std::ceil(v)); }

std::int32_t saturating_add(std::int32_t a, std::int32_t b) { return saturated(static_cast<double>(std::int64_t{a} + b)); }

std::int32_t saturating_subtract(std::int32_t a, std::int32_t b) {
  return saturated(static_cast<double>(std::int64_t{a} - b));
}

}  // namespace tavn::settings_window
