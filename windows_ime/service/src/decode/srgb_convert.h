// SPDX-License-Identifier: Apache-2.0
#pragma once
// A decoded image as 8-bit RGBA in sRGB: through its ICC profile when that is an RGB or gray
// one, else its samples as they are.
#include <cstdint>
#include <span>
#include <vector>

#include "decode/decode_types.h"
#include "decode/decoded_image.h"

namespace tavn::decode {

// Gray copied into red, green and blue, 16-bit samples to 8 bits, alpha 255 where there is none.
std::vector<std::uint8_t> to_rgba8(const DecodedImage& image);

// Colour reduced to its luminance, alpha kept (255 where there is none).
std::vector<std::uint8_t> to_gray_alpha8(const DecodedImage& image);

// An empty profile is no profile; one that cannot be read or transformed is "图片颜色配置无效".
DecodeResult<std::vector<std::uint8_t>> convert_to_srgb_rgba(const DecodedImage& image,
                                                             std::span<const std::uint8_t> icc_profile);

}  // namespace tavn::decode
