// SPDX-License-Identifier: Apache-2.0
#pragma once
// The orientation tag of an Exif block (a TIFF structure, with or without the "Exif\0\0" prefix
// of a JPEG APP1 segment), read with every offset checked against the block.
#include <cstdint>
#include <optional>
#include <span>

namespace tavn::decode {

// 1 to 8; none when the block has no orientation, holds another value or is damaged.
std::optional<std::uint8_t> exif_orientation(std::span<const std::uint8_t> exif);

}  // namespace tavn::decode
