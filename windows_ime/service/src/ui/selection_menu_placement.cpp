// SPDX-License-Identifier: Apache-2.0
#include "ui/selection_menu_placement.h"

#include <algorithm>
#include <cmath>

namespace tavn {

WindowPoint place_menu_card(WindowRect anchor, WindowRect work, float width, float height, std::uint32_t dpi,
                            float gap, bool rtl) {
  const double w = width;
  const double h = height;
  const double g = std::round(static_cast<double>(dpi) / 96.0 * gap);
  double x = rtl ? anchor.right - w : anchor.left;
  // The right edge first, so that a card wider than the work area still starts at its left.
  x = std::max(std::min(x, work.right - w), static_cast<double>(work.left));
  double y = anchor.bottom + g + h <= work.bottom ? anchor.bottom + g : anchor.top - g - h;
  y = std::max(std::min(y, work.bottom - h), static_cast<double>(work.top));
  return WindowPoint{static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y))};
}

}  // namespace tavn
