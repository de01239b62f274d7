// SPDX-License-Identifier: Apache-2.0
#include "gfx/same_row_items.h"

#include <cmath>

namespace tavn {

std::vector<std::size_t> same_row_items(std::span<const PixelRect> cells, std::uint64_t anchor) {
  std::vector<std::size_t> row;
  // Compared at 64 bits before the cast below, so narrowing cannot alter the index.
  if (anchor >= cells.size()) return row;
  const float y = cells[static_cast<std::size_t>(anchor)].y;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The anchor lists itself; a difference of exactly 0.5 is another row.
    if (std::fabs(cells[i].y - y) < 0.5F) row.push_back(i);
  }
  return row;
}

}  // namespace tavn
