// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_viewport_offset.h"

#include <algorithm>
#include <cmath>

#include "gfx/picture_size.h"

namespace tavn {

// Keeps offset 0 unless the cell breaks the margin at the top or bottom, then limits the result to
// the last full viewport.
std::uint32_t viewport_scroll_offset(std::optional<PixelRect> selected_cell, float scale, std::uint32_t visible,
                                     std::uint32_t full) {
  if (!selected_cell) return 0;
  const float v = static_cast<float>(visible);
  const float margin = std::min(4.0F * scale, (v - 1.0F) * 0.5F);
  const PixelRect& cell = *selected_cell;
  float offset = 0.0F;
  if (cell.y < margin || cell.h > v - 2.0F * margin) {
    offset = std::max(0.0F, std::floor(cell.y - margin));
  } else if (cell.y + cell.h > v - margin) {
    // With scale 1, visible 100 and a cell at y 120 of height 20: 120 + 20 + 4 - 100 = 44.
    offset = std::max(0.0F, std::ceil(cell.y + cell.h + margin - v));
  }
  const std::uint32_t most = full > visible ? full - visible : 0;
  return std::min(saturating_side(offset), most);
}

}  // namespace tavn
