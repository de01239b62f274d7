// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thumbnail the translate page shows of the image or page being read: PNG, JPEG or BMP
// decoded (at most 64 megapixels, refused before anything is allocated), then reduced so that its
// longer side is at most 320 pixels; never enlarged.
#include <cstdint>
#include <memory>
#include <span>

#include "gfx/picture_size.h"
#include "gfx/pixmap.h"

namespace tavn::settings_control {

inline constexpr std::uint32_t kPreviewLongerSide = 320;

// Both sides times min(1, 320 / longer side), rounded, at least 1.
PictureSize preview_size(std::uint32_t width, std::uint32_t height);

// Null when the bytes do not decode (or are 4 GiB or more). Shared: the window and the events
// pass it on without copying.
std::shared_ptr<const Pixmap> decode_preview_image(std::span<const std::uint8_t> bytes);

}  // namespace tavn::settings_control
