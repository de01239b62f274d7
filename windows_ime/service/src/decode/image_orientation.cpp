// SPDX-License-Identifier: Apache-2.0
#include "decode/image_orientation.h"

#include <cstring>

namespace tavn::decode {

// Builds the upright image by asking, for each shown pixel, which stored pixel belongs there, then
// copying it whole, so any channel count or sample size works. Orientation 1 and values outside 1
// to 8 return the image as it came.
DecodedImage apply_orientation(DecodedImage image, std::uint8_t orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const std::uint32_t w = image.width, h = image.height;
  const bool quarter = orientation >= 5;
  // The copy provides a buffer of the right size, since exchanging width and height keeps the
  // pixel count.
  DecodedImage turned = image;
  turned.width = quarter ? h : w;
  turned.height = quarter ? w : h;
  const std::size_t pixel = image.bytes_per_pixel();
  for (std::uint32_t oy = 0; oy < turned.height; ++oy) {
    for (std::uint32_t ox = 0; ox < turned.width; ++ox) {
      // Where the stored image holds the pixel that shows at (ox, oy).
      std::uint32_t sx = ox, sy = oy;
      switch (orientation) {
        case 2: sx = w - 1 - ox; break;
        case 3: sx = w - 1 - ox; sy = h - 1 - oy; break;
        case 4: sy = h - 1 - oy; break;
        case 5: sx = oy; sy = ox; break;
        // With a stored image 3 wide and 2 high, the shown (0, 0) comes from (0, 1), the bottom
        // left: a quarter turn clockwise.
        case 6: sx = oy; sy = h - 1 - ox; break;
        case 7: sx = w - 1 - oy; sy = h - 1 - ox; break;
        case 8: sx = w - 1 - oy; sy = ox; break;
      }
      std::memcpy(turned.samples.data() + (std::size_t{oy} * turned.width + ox) * pixel,
                  image.samples.data() + (std::size_t{sy} * w + sx) * pixel, pixel);
    }
  }
  return turned;
}

}  // namespace tavn::decode
