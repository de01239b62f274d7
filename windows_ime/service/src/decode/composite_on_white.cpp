// SPDX-License-Identifier: Apache-2.0
#include "decode/composite_on_white.h"

namespace tavn::decode {

// Blends each pixel over white in place, rounding to nearest: black at alpha 128 gives (0 +
// 127·255 + 127) / 255 = 127. Fewer than four trailing bytes stay untouched.
void composite_on_white(std::span<std::uint8_t> rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + (255 - a) * 255 + 127) / 255);
    }
    rgba[i + 3] = 255;
  }
}

}  // namespace tavn::decode
