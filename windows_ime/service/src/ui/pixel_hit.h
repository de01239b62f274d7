// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one containment rule of the host window's hit tests: the left and top edges belong to a
// rectangle, the right and bottom edges to its neighbour, so two touching cells never both claim
// a point.
#include "gfx/candidate_window_layout.h"

namespace tavn {

inline bool rect_contains(const PixelRect& rect, float px, float py) {
  return rect.x <= px && px < rect.x + rect.w && rect.y <= py && py < rect.y + rect.h;
}

}  // namespace tavn
