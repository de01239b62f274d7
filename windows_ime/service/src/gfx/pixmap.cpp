// SPDX-License-Identifier: Apache-2.0
#include "gfx/pixmap.h"

#include <cmath>
#include <limits>
#include <new>

namespace tavn {

std::uint8_t color_byte(float v) {
  const float scaled = v * 255.0F + 0.5F;
  // Written as a negation so that NaN, which fails every comparison, gives 0 and does not reach
  // the cast.
  if (!(scaled > 0.0F)) return 0;
  if (scaled >= 255.0F) return 255;
  return static_cast<std::uint8_t>(scaled);
}

std::optional<Pixmap> Pixmap::create(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxPixmapWidth) return std::nullopt;
  // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32.
  const std::uint64_t count = std::uint64_t{width} * height;
  if (count > std::numeric_limits<std::size_t>::max() / 4) return std::nullopt;
  try {
    // Zero words are fully transparent pixels.
    return Pixmap(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(count), 0));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// A picture 3 wide and 2 high comes out 2 wide and 3 high: pixel (0, 1) lands at (0, 0) and pixel
// (2, 0) at (1, 2).
Pixmap turned_clockwise(const Pixmap& picture) {
  Pixmap turned = *Pixmap::create(picture.height(), picture.width());
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    const auto row = picture.row(y);
    // Row y becomes column height − 1 − y, read top to bottom.
    for (std::uint32_t x = 0; x < picture.width(); ++x) turned.words()[std::size_t{x} * turned.width() + (picture.height() - 1 - y)] = row[x];
  }
  return turned;
}

std::optional<Mask> Mask::create(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxPixmapWidth) return std::nullopt;
  // Rounds up to a multiple of four: 5 gives 8 and 8 stays 8. The width check above keeps the sum
  // from wrapping.
  const std::uint32_t stride = (width + 3U) & ~3U;
  const std::uint64_t count = std::uint64_t{stride} * height;
  if (count > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  try {
    // Starts with zero coverage, hiding everything until written; the count includes each row's
    // padding.
    return Mask(width, height, stride, std::vector<std::uint8_t>(static_cast<std::size_t>(count), 0));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace tavn
