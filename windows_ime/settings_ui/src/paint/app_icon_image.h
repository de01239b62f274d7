// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application icon the program carries: a 256 × 256 RGBA PNG the build paints
// (tools/app_icon) and assembles in, and its decoding.
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/pixmap.h"

namespace tavn::settings_paint {

std::span<const std::uint8_t> embedded_app_icon_png();

// The picture, or none when the bytes do not decode.
std::optional<Pixmap> decode_app_icon(std::span<const std::uint8_t> png);

}  // namespace tavn::settings_paint
