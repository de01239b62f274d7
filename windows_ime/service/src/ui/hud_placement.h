// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the HUD pill goes: just below the caret, above it when the work area ends below, kept
// inside the work area of the caret's monitor; and how far the entering or leaving pill slides.
#include <cstdint>

#include "platform/window_system/window_types.h"

namespace tavn {

// The caret as the caller knows it, in screen pixels, with the DPI of its monitor.
struct HudAnchor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t caret_height = 0;
  std::uint32_t dpi = 96;
};

// Pixels of n at 96 DPI on a monitor of that DPI; below 48 DPI counts as 48.
std::int32_t hud_scaled_px(double n, std::uint32_t dpi);

// The pill's top-left corner in the work area (before any slide).
WindowPoint place_hud(const HudAnchor& anchor, std::int32_t width, std::int32_t height, const WindowRect& work);

}  // namespace tavn
