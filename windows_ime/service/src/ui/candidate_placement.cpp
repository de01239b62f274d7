// SPDX-License-Identifier: Apache-2.0
#include "ui/candidate_placement.h"

#include <algorithm>
#include <cmath>

namespace tavn {

// Scales the placement distances to a DPI and picks the window's corner: below the caret, else
// above, else against the work area's edge.
PlacementScale placement_scale(std::uint32_t dpi) {
  // At 100 DPI, 4.17 rounds to a gap of 4 but is raised to a margin of 5.
  const double d = dpi < 49 ? 48.0 : static_cast<double>(dpi);
  return PlacementScale{static_cast<std::int32_t>(std::round(4.0 * d / 96.0)),
                        static_cast<std::int32_t>(std::ceil(4.0 * d / 96.0)),
                        static_cast<std::int32_t>(std::ceil(4.5 * d / 96.0))};
}

WindowPoint place_beside_caret(const CaretPlacement& caret, std::int32_t w, std::int32_t h, const WindowRect& work,
                               std::int32_t gap) {
  // 64-bit sums: a caret far outside any monitor must not wrap around into view.
  std::int64_t y = std::int64_t{caret.y} + std::max(caret.h, 1) + gap;
  if (y + h > work.bottom) {
    y = std::int64_t{caret.y} - gap - h;
    // Fits on neither side: rests on the bottom edge, or starts at the top edge when taller than
    // the work area.
    if (y < work.top) y = std::max<std::int64_t>(std::int64_t{work.bottom} - h, work.top);
  }
  std::int64_t x = caret.x;
  if (x + w > work.right) x = std::int64_t{work.right} - w;
  // Applied last, so a window wider than the work area keeps its left edge in view.
  x = std::max<std::int64_t>(x, work.left);
  return WindowPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace tavn
