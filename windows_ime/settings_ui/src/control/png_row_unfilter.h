// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG's row filters undone: a row of filtered bytes back to its samples, given the row above
// (already undone; all zero for the first row).
#include <cstddef>
#include <cstdint>

namespace tavn::settings_control {

// False for a filter type beyond the five PNG has, or bytes_per_pixel outside 1 to 4 (the 8-bit
// layouts). `row` holds `length` bytes after its type byte `filter`.
bool unfilter_png_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                      std::size_t bytes_per_pixel);

}  // namespace tavn::settings_control
