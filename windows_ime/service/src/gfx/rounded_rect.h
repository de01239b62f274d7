// SPDX-License-Identifier: Apache-2.0
#pragma once
// Rounded rectangles of the panels: the outline with quadratic corners, the one with cubic
// corners, and fills of each. Sizes are in pixels; the radius is clamped to half the shorter side
// and to at least 0.
#include <optional>

#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// The cubic corners' control distance as a fraction of the radius. Not the exact circle constant
// (0.5522847…): the panels' corners were drawn with this value and keep its pixels.
inline constexpr float kCornerControl = 0.5523F;

// Both start at (x + r, y) and run clockwise, a line along each side and a curve at each corner,
// then close. Nothing when the rectangle is not drawable (gfx/rect_fill.h) or a point is not
// finite, as with a radius that is not a number.
std::optional<Path> rounded_rect_path(float x, float y, float w, float h, float radius);
std::optional<Path> rounded_rect_path_alt(float x, float y, float w, float h, float radius);

// Fills rounded_rect_path; a radius of 0.5 or less fills the plain rectangle, as such a corner
// would be lost in anti-aliasing anyway.
void fill_rounded_rect_quad(Pixmap& target, float x, float y, float w, float h, float radius, Color color);
// Fills rounded_rect_path_alt.
void fill_rounded_rect_paint(Pixmap& target, float x, float y, float w, float h, float radius, Color color);
inline void fill_rounded_rect(Pixmap& target, float x, float y, float w, float h, float radius, Color color) {
  fill_rounded_rect_paint(target, x, y, w, h, radius, color);
}

}  // namespace tavn
