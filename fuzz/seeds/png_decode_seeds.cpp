// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "gfx/png.h"
#include "seeds/seed_registry.h"

namespace {

// Draws small pixmaps in memory and turns them into PNG bytes with the library's own encoder, so
// the seeds follow whatever encode_png writes.
std::string file_of(const tavn::Pixmap& pixmap) {
  const auto bytes = tavn::encode_png(pixmap).value();
  return {bytes.begin(), bytes.end()};
}

tavn::Pixmap filled(std::uint32_t width, std::uint32_t height, bool translucent) {
  tavn::Pixmap pixmap = *tavn::Pixmap::create(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Alpha is 0 at the origin, so the one-pixel seed is wholly transparent. No colour exceeds
      // alpha: at x 4 of width 8, alpha 255 gives 127.
      const auto a = static_cast<std::uint8_t>(translucent ? (x * 17 + y * 5) % 256 : 255);
      pixmap.set_pixel(x, y, {static_cast<std::uint8_t>(a * x / width), static_cast<std::uint8_t>(a * y / height),
                              static_cast<std::uint8_t>(a / 2), a});
    }
  }
  return pixmap;
}

}  // namespace

TAVN_FUZZ_SEEDS(png_decode) {
  return {
      {"opaque.png", file_of(filled(8, 6, false))},
      {"translucent.png", file_of(filled(16, 16, true))},
      {"one-pixel.png", file_of(filled(1, 1, true))},
  };
}
