// SPDX-License-Identifier: Apache-2.0
#pragma once
// A decoded image turned and mirrored upright by its EXIF orientation (1 to 8).
#include <cstdint>

#include "decode/decoded_image.h"

namespace tavn::decode {

// Orientations 5 to 8 turn by a quarter, so they exchange width and height.
DecodedImage apply_orientation(DecodedImage image, std::uint8_t orientation);

}  // namespace tavn::decode
