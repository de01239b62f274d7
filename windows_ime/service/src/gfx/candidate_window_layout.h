// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one paint of the candidate window gives the window: its picture and, in device pixels, the
// rectangles it hit-tests; and the scroll state the window keeps between paints.
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/pixmap.h"

namespace tavn {

// Device pixels, the top left corner and the size.
struct PixelRect {
  float x = 0.0F;
  float y = 0.0F;
  float w = 0.0F;
  float h = 0.0F;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ExpandButton {
  std::uint32_t present = 0;  // 0 or 1
  PixelRect rect;             // the hit rectangle
  friend bool operator==(const ExpandButton&, const ExpandButton&) = default;
};

// Only in the expanded grid.
struct CollapseButton {
  PixelRect square;
  std::uint8_t hover = 0;
  friend bool operator==(const CollapseButton&, const CollapseButton&) = default;
};

struct CandidateLayout {
  Pixmap pixmap;  // width × visible height; transparent outside the surface
  // One per candidate, in the order of the candidates: content coordinates when the whole content
  // is shown, window coordinates clipped to the inner area when it is scrolled.
  std::vector<PixelRect> cells;
  ExpandButton expand_button;
  std::optional<CollapseButton> collapse_button;
  float scale = 1.0F;
  std::uint8_t radius = 0;  // the corner radius in DIPs
};

// Kept by the window between paints, in device pixels.
struct CandidateViewport {
  std::uint32_t offset = 0;   // the content's scroll offset
  std::uint32_t visible = 0;  // the window's height
  std::uint32_t full = 0;     // the whole content's height
  friend bool operator==(const CandidateViewport&, const CandidateViewport&) = default;
};

}  // namespace tavn
