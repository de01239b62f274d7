// SPDX-License-Identifier: Apache-2.0
#pragma once
// The common PNG layouts (8 bits a sample, not interlaced: gray, RGB, palette with or without
// transparency, gray and RGB with alpha) read without libpng: the image data inflated in one call
// by libdeflate, far faster than zlib's stream, and its rows unfiltered into the reducer.
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/pixmap.h"

namespace tavn::settings_control {

// Nothing for a file outside those layouts and for anything this reader does not take as it is
// (a damaged or missing chunk, a bad checksum, image data of the wrong length...): the caller
// leaves those to libpng, whose verdict then stands.
std::optional<Pixmap> direct_png_thumbnail(std::span<const std::uint8_t> bytes);

}  // namespace tavn::settings_control
