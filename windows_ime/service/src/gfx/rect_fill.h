// SPDX-License-Identifier: Apache-2.0
#pragma once
// Plain rectangles of the panels, given as origin and size in pixels.
#include <optional>

#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// Whether (x, y, w, h) is a rectangle the painters draw: every corner finite and neither side
// negative. A negative size is refused rather than flipped, as a layout that produced one is wrong.
bool drawable_rect(float x, float y, float w, float h);

// The closed outline (x, y) → (x + w, y) → (x + w, y + h) → (x, y + h); nothing when the
// rectangle is not drawable.
std::optional<Path> rect_path(float x, float y, float w, float h);

// Anti-aliased, source-over; nothing when the rectangle is not drawable.
void fill_rect_path(Pixmap& target, float x, float y, float w, float h, Color color);

}  // namespace tavn
