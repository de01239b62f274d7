// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_placement.h"

#include <algorithm>
#include <cmath>

namespace tavn {
namespace {

constexpr double kGapAt96 = 4.0;

}  // namespace

std::int32_t hud_scaled_px(double n, std::uint32_t dpi) {
  return static_cast<std::int32_t>(std::lround(n * std::max<std::uint32_t>(dpi, 48) / 96.0));
}

WindowPoint place_hud(const HudAnchor& anchor, std::int32_t width, std::int32_t height, const WindowRect& work) {
  const std::int32_t gap = hud_scaled_px(kGapAt96, anchor.dpi);
  // Right edge first, then left: a pill wider than the area keeps its start visible.
  const std::int32_t x = std::max(std::min(anchor.x, work.right - width), work.left);
  std::int32_t y = anchor.y + std::max(anchor.caret_height, 1) + gap;
  if (y + height > work.bottom) {
    y = anchor.y - height - gap;
    if (y < work.top) y = std::max(work.top, work.bottom - height);
  }
  return WindowPoint{x, y};
}

}  // namespace tavn
