// SPDX-License-Identifier: Apache-2.0
#include "gfx/picture_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/pixmap.h"

namespace tavn {

std::uint32_t saturating_side(float length) {
  if (std::isnan(length) || length <= 0.0F) return 0;
  // As a float this literal is 2^32, so anything below it fits the cast, which then truncates:
  // 12.9 gives 12.
  if (length >= 4294967295.0F) return 4294967295U;
  return static_cast<std::uint32_t>(length);
}

std::int32_t saturating_whole_pixel(float value) {
  constexpr auto kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto kHigh = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (std::isnan(value)) return 0;
  // Clamped in double, which holds both 32-bit limits exactly; float would round the upper one to
  // 2^31, out of range for the cast.
  return static_cast<std::int32_t>(std::clamp(std::round(static_cast<double>(value)), kLow, kHigh));
}

std::optional<PictureSize> picture_size_at_least_one(float width, float height) {
  // Raised after truncation, so 0.4 gives 0 and then 1.
  const PictureSize size{std::max(saturating_side(width), 1U), std::max(saturating_side(height), 1U)};
  if (size.width > kMaxPixmapWidth) return std::nullopt;
  return size;
}

}  // namespace tavn
