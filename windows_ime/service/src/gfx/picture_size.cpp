#include "gfx/picture_size.h"

#include <algorithm>
#include <cmath>

#include "gfx/pixmap.h"

namespace tavn {

std::uint32_t saturating_side(float length) {
  if (std::isnan(length) || length <= 0.0F) return 0;
  if (length >= 4294967295.0F) return 4294967295U;
  return static_cast<std::uint32_t>(length);
}

std::optional<PictureSize> picture_size_at_least_one(float width, float height) {
  const PictureSize size{std::max(saturating_side(width), 1U), std::max(saturating_side(height), 1U)};
  if (size.width > kMaxPixmapWidth) return std::nullopt;
  return size;
}

}  // namespace tavn
