// SPDX-License-Identifier: Apache-2.0
#include "render/cell_navigation.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tavn {
namespace {

// Tolerance for rounded cell edges: neighbours may overlap by this much and still count as beside
// or above one another.
constexpr float kHalfPixel = 0.5F;

// A cell lying in the arrow's direction. `distance` is measured along the arrow and `cross` across
// it; `overlapping` keeps its default for Left and Right, where candidate_of has already rejected
// cells that do not overlap.
struct Candidate {
  std::uint64_t index = 0;
  float distance = 0.0F;
  float cross = 0.0F;
  bool overlapping = true;
};

float centre_x(const CellRect& c) { return c.x + c.width / 2.0F; }
float centre_y(const CellRect& c) { return c.y + c.height / 2.0F; }
// The comparisons are strict, so cells that only touch along an edge do not overlap.
bool overlap_vertically(const CellRect& a, const CellRect& b) { return a.y < b.y + b.height && b.y < a.y + a.height; }
bool overlap_horizontally(const CellRect& a, const CellRect& b) { return a.x < b.x + b.width && b.x < a.x + a.width; }

std::optional<Candidate> candidate_of(const CellRect& current, const CellRect& cell, std::uint64_t index,
                                      CellDirection direction) {
  switch (direction) {
    case CellDirection::Left:
      if (!overlap_vertically(cell, current) || cell.x + cell.width > current.x + kHalfPixel) return std::nullopt;
      return Candidate{index, centre_x(current) - centre_x(cell), std::fabs(centre_y(current) - centre_y(cell))};
    case CellDirection::Right:
      if (!overlap_vertically(cell, current) || cell.x < current.x + current.width - kHalfPixel) return std::nullopt;
      return Candidate{index, centre_x(cell) - centre_x(current), std::fabs(centre_y(current) - centre_y(cell))};
    case CellDirection::Up:
      if (cell.y + cell.height > current.y + kHalfPixel) return std::nullopt;
      // Up and Down measure from top to top, not between centres, so cells of one row with
      // different heights get the same distance.
      return Candidate{index, current.y - cell.y, std::fabs(centre_x(current) - centre_x(cell)),
                       overlap_horizontally(cell, current)};
    case CellDirection::Down:
      if (cell.y < current.y + current.height - kHalfPixel) return std::nullopt;
      return Candidate{index, cell.y - current.y, std::fabs(centre_x(current) - centre_x(cell)),
                       overlap_horizontally(cell, current)};
  }
  // Reached only for a direction value outside the enumerators.
  return std::nullopt;
}

}  // namespace

std::uint64_t nearest_cell(std::span<const CellRect> cells, std::uint64_t index, CellDirection direction) {
  if (index >= cells.size()) return index;
  const CellRect& current = cells[index];
  std::vector<Candidate> candidates;
  float smallest = std::numeric_limits<float>::infinity();
  for (std::uint64_t i = 0; i < cells.size(); ++i) {
    if (i == index) continue;
    auto candidate = candidate_of(current, cells[i], i, direction);
    if (!candidate || candidate->distance <= kHalfPixel) continue;
    // Taken over every candidate, overlapping or not, so for Up and Down it marks the nearest row.
    // If no cell of that row overlaps the current one horizontally, the index stays as it was.
    smallest = std::min(smallest, candidate->distance);
    candidates.push_back(*candidate);
  }
  const bool vertical = direction == CellDirection::Up || direction == CellDirection::Down;
  const Candidate* best = nullptr;
  for (const Candidate& c : candidates) {
    if (vertical && (!c.overlapping || c.distance > smallest + kHalfPixel)) continue;
    // The shorter distance wins, then the smaller cross offset; on a full tie the earlier cell
    // stays. With cells 40 wide at x 0, 50 and 100, Left from the last compares 100 with 50 and
    // picks the middle one.
    if (best == nullptr || c.distance < best->distance || (c.distance == best->distance && c.cross < best->cross)) {
      best = &c;
    }
  }
  return best != nullptr ? best->index : index;
}

std::vector<std::uint64_t> same_row_cells(std::span<const CellRect> cells, std::uint64_t index) {
  std::vector<std::uint64_t> row;
  if (index >= cells.size()) return row;
  for (std::uint64_t i = 0; i < cells.size(); ++i) {
    // Only the tops are compared, so the given cell is in its own row and heights do not matter.
    if (std::fabs(cells[i].y - cells[index].y) < kHalfPixel) row.push_back(i);
  }
  return row;
}

}  // namespace tavn
