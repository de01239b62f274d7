// SPDX-License-Identifier: Apache-2.0
#pragma once
// The image formats a picked file or a rendered page comes in, each read straight into its
// thumbnail (premultiplied), refused above the pixel limit from its header alone.
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/pixmap.h"

namespace tavn::settings_control {

inline constexpr std::uint64_t kPreviewMaxPixels = std::uint64_t{1} << 26;  // 64 megapixels

std::optional<Pixmap> png_thumbnail(std::span<const std::uint8_t> bytes);
std::optional<Pixmap> jpeg_thumbnail(std::span<const std::uint8_t> bytes);
std::optional<Pixmap> bmp_thumbnail(std::span<const std::uint8_t> bytes);

}  // namespace tavn::settings_control
