// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG's adaptive row filtering over 8-bit RGBA: each row goes as the one of Sub, Up, Average and
// Paeth whose bytes, read as signed numbers, have the least sum of absolute values; a tie goes to
// the earlier of the four.
#include <cstdint>
#include <vector>

namespace tavn::decode {

// A zeroed buffer of width × height 8-bit RGBA pixels that has the room the filtering adds, so a
// page's pixels are filtered where they lie instead of in a second copy of the page.
std::vector<std::uint8_t> page_rgba_buffer(std::size_t width, std::size_t height);

// `pixels` holds height rows of width × 4 bytes; it grows by one byte a row and becomes the
// filtered rows as IDAT carries them, each its filter's type byte followed by the filtered bytes.
void filter_rgba_rows_in_place(std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height);

}  // namespace tavn::decode
