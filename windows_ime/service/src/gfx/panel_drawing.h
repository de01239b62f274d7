#pragma once
// Outlines the panels draw around their boxes.
#include <optional>

#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// The rounded rectangle (cubic corners) a stroke of line_width follows so that its outer edge
// lies on (x, y, w, h): inset by half the width on each side, the radius by half the width (at
// least 0). Nothing when the inset rectangle is not drawable, as when the line is wider than a side.
std::optional<Path> stroke_rounded_rect_outline(float x, float y, float w, float h, float radius, float line_width);

// Strokes that outline with line_width: butt caps, miter joins (limit 4), anti-aliased, source-over.
void stroke_rounded_rect(Pixmap& target, float x, float y, float w, float h, float radius, Color color,
                         float line_width);

}  // namespace tavn
