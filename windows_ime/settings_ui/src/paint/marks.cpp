// SPDX-License-Identifier: Apache-2.0
// The small marks drawn over other shapes: the selection badge, chevrons and the info mark.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "paint/control_shapes.h"
#include "paint/shape_parts.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

using settings_layout::px;

namespace {

// Computes the geometry of a few small marks and paints them. The badge and the chevron each split
// into a function that returns a disc or a stroke and a drawing function that paints that result,
// so the same shape can be had without drawing it. Stroke widths scale but stay at least 1, which
// keeps thin lines visible at small scales.
float badge_diameter(float scale) { return px(16, scale); }

}  // namespace

// The point (x, y) is the disc's bottom-right corner, not its centre: the box reaches back by one
// diameter on both axes.
Rect check_badge_disc(float x, float y, float scale) {
  const float d = badge_diameter(scale);
  return {x - d, y - d, d, d};
}

// Points lie on a 16-unit grid over the disc, so the tick follows whatever diameter the disc gets.
MarkStroke check_badge_mark(float x, float y, float scale) {
  const Rect square = check_badge_disc(x, y, scale);
  const float unit = square.width / 16;
  const auto at = [&](float gx, float gy) { return Point{square.x + gx * unit, square.y + gy * unit}; };
  return {{at(4, 8.2F), at(6.8F, 11), at(12.2F, 5.2F)}, std::max(1.6F * scale, 1.0F)};
}

void draw_check_badge(Pixmap& target, float x, float y, float scale, const Color& disc, const Color& mark) {
  const Rect square = check_badge_disc(x, y, scale);
  fill_rounded_rect(target, square, square.width / 2, disc);
  stroke_mark(target, check_badge_mark(x, y, scale), mark);
}

// With y growing downwards, vertical points down and ignores mirrored; otherwise the tip points
// right, or left when mirrored.
MarkStroke chevron_stroke(float cx, float cy, bool vertical, bool mirrored, float scale) {
  const float g = 3.6F * scale;
  const float e = 1.9F * scale;
  const float width = std::max(1.6F * scale, 1.0F);
  if (vertical) return {{Point{cx - g, cy - e}, Point{cx, cy + e}, Point{cx + g, cy - e}}, width};
  const float back = mirrored ? e : -e;  // the open side faces the line's start
  return {{Point{cx + back, cy - g}, Point{cx - back, cy}, Point{cx + back, cy + g}}, width};
}

void draw_chevron(Pixmap& target, float cx, float cy, bool vertical, bool mirrored, const Color& colour, float scale) {
  stroke_mark(target, chevron_stroke(cx, cy, vertical, mirrored, scale), colour);
}

void draw_shape(Pixmap& target, const Rect& box, const Color& colour, float scale) {
  const float cx = box.x + box.width / 2;
  const float cy = box.y + box.height / 2;
  const float r = 5.4F * scale;
  PathBuilder path;
  // An undrawable circle is left out, yet the stem is still stroked.
  if (is_drawable_square(cx - r, cy - r, 2 * r)) add_oval(path, cx - r, cy - r, 2 * r, 2 * r);
  path.move_to(cx, cy - 0.3F * scale);
  path.line_to(cx, cy + 2.8F * scale);
  if (const auto finished = std::move(path).finish()) {
    stroke_path_round(target, *finished, colour, std::max(1.1F * scale, 1.0F));
  }
  const float dot = 1.6F * scale;
  fill_rounded_rect(target, {cx - 0.8F * scale, cy - 3.2F * scale, dot, dot}, dot / 2, colour);
}

}  // namespace tavn::settings_paint
