// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG files of the painters' pictures, in memory: written as 8-bit straight-alpha RGBA, read from
// any colour type and depth into a premultiplied Pixmap.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/pixmap.h"
#include "ime_core/base/result.h"

namespace tavn {

// A picture read from outside is refused above this many pixels (8192 × 8192) before anything is
// allocated for it, so a forged header cannot make the reader claim gigabytes.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{1} << 26;
inline constexpr std::string_view kPngTooLarge = "PNG too large";
inline constexpr std::string_view kPngOutOfMemory = "out of memory for the PNG picture";

// The same pixels always give the same bytes: fixed compression and filters, and no chunk beyond
// IHDR, IDAT and IEND.
Result<std::vector<std::uint8_t>> encode_png(const Pixmap& pixmap);

// Fails with the decoder's words for a damaged or unsupported file, with kPngTooLarge for a
// picture above kMaxPngPixels or wider than a Pixmap, and with kPngOutOfMemory when memory is
// short. Gamma and colour-profile chunks are not applied: the stored values are taken as they are.
Result<Pixmap> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace tavn
