// SPDX-License-Identifier: Apache-2.0
#pragma once
// Moving the highlight through the cells of a shown page: the nearest cell in an arrow's
// direction, and the cells of one line of the expanded grid.
#include <cstdint>
#include <span>
#include <vector>

namespace tavn {

struct CellRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
};

enum class CellDirection : std::uint8_t { Left = 0, Right = 1, Up = 2, Down = 3 };

// The cell an arrow moves to from index; index itself when no cell lies that way (and an index
// outside the cells unchanged).
std::uint64_t nearest_cell(std::span<const CellRect> cells, std::uint64_t index, CellDirection direction);

// The cells whose top is within half a pixel of the given cell's, in order.
std::vector<std::uint64_t> same_row_cells(std::span<const CellRect> cells, std::uint64_t index);

}  // namespace tavn
