// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cells that share a row of the candidate window with one of them: the expanded grid numbers
// only the selected row's cells, and the arrow keys move within it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/candidate_window_layout.h"

namespace tavn {

// In order, the indexes of the cells whose y is within 0.5 of the anchor cell's; empty when the
// anchor is not one of the cells.
std::vector<std::size_t> same_row_items(std::span<const PixelRect> cells, std::uint64_t anchor);

}  // namespace tavn
