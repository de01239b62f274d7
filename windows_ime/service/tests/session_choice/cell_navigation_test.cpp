// SPDX-License-Identifier: Apache-2.0
#include "render/cell_navigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavn {
namespace {

// Two lines of a grid: three cells above, two wider ones below offset to the right.
const std::vector<CellRect> kGrid = {
    {0, 0, 40, 20}, {40, 0, 40, 20}, {80, 0, 40, 20},  // line 0
    {30, 20, 60, 20}, {90, 20, 60, 20},                // line 1
};

TEST(CellNavigation, ArrowsMoveToTheNearestCellThatWay) {
  const struct {
    std::uint64_t from;
    CellDirection direction;
    std::uint64_t to;
  } cases[] = {
      {1, CellDirection::Left, 0},  {1, CellDirection::Right, 2}, {0, CellDirection::Left, 0},
      {2, CellDirection::Right, 2}, {0, CellDirection::Down, 3},  {2, CellDirection::Down, 4},
      {1, CellDirection::Down, 3},  {3, CellDirection::Up, 1},    {4, CellDirection::Up, 2},
      {3, CellDirection::Down, 3},  {0, CellDirection::Up, 0},    {3, CellDirection::Right, 4},
      {9, CellDirection::Left, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_cell(kGrid, c.from, c.direction), c.to)
        << c.from << " " << static_cast<int>(c.direction);
  }
}

TEST(CellNavigation, UpAndDownTakeOnlyTheNearestLine) {
  // Below cell 0: a cell on the next line that does not overlap it, and one further down that does.
  const std::vector<CellRect> cells = {{0, 0, 40, 20}, {50, 20, 40, 20}, {0, 40, 40, 20}};
  EXPECT_EQ(nearest_cell(cells, 0, CellDirection::Down), 0u);
  EXPECT_EQ(nearest_cell(cells, 2, CellDirection::Up), 2u);
  EXPECT_EQ(nearest_cell(cells, 1, CellDirection::Down), 1u);
}

TEST(CellNavigation, TheCellsOfOneLine) {
  EXPECT_EQ(same_row_cells(kGrid, 1), (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(same_row_cells(kGrid, 4), (std::vector<std::uint64_t>{3, 4}));
  EXPECT_TRUE(same_row_cells(kGrid, 5).empty());
  const std::vector<CellRect> nearly = {{0, 0, 10, 10}, {10, 0.4F, 10, 10}, {20, 0.6F, 10, 10}};
  EXPECT_EQ(same_row_cells(nearly, 0), (std::vector<std::uint64_t>{0, 1}));
}

}  // namespace
}  // namespace tavn
