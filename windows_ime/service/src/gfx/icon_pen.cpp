// SPDX-License-Identifier: Apache-2.0
#include "gfx/icon_pen.h"

#include <algorithm>
#include <utility>

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

// Builds icon outlines from grid coordinates and paints them. Moves, lines and curves are mapped
// to pixels by at() as they enter the builder, and the larger shapes are made from grid points, so
// mapping a point beforehand would scale it twice. The painting functions at the end move the
// builder out of the pen to finish the path, so a pen serves one drawing.
void IconPen::move(float a, float b) {
  const Point p = at(a, b);
  builder_.move_to(p.x, p.y);
}

void IconPen::line(float a, float b) {
  const Point p = at(a, b);
  builder_.line_to(p.x, p.y);
}

void IconPen::curve(float a1, float b1, float a2, float b2, float a, float b) {
  const Point c1 = at(a1, b1);
  const Point c2 = at(a2, b2);
  const Point p = at(a, b);
  builder_.cubic_to(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}

void IconPen::close() { builder_.close(); }

void IconPen::rounded_rect(float a, float b, float width, float height, float radius) {
  // A 10 × 4 rectangle with radius 5 gets r = 2: its left and right edges shrink to zero length
  // and the corners meet without crossing.
  const float r = std::min({radius, width / 2.0F, height / 2.0F});
  const float k = r * kCornerControl;
  const float right = a + width;
  const float bottom = b + height;
  move(a + r, b);
  line(right - r, b);
  curve(right - r + k, b, right, b + r - k, right, b + r);
  line(right, bottom - r);
  curve(right, bottom - r + k, right - r + k, bottom, right - r, bottom);
  line(a + r, bottom);
  curve(a + r - k, bottom, a, bottom - r + k, a, bottom - r);
  line(a, b + r);
  curve(a, b + r - k, a + r - k, b, a + r, b);
  close();
}

void IconPen::circle(float a, float b, float radius) {
  // With radius 4 around (9, 9), k is about 2.21, so the first quarter runs from (13, 9) to (9,
  // 13) with controls (13, 11.21) and (11.21, 13).
  const float k = radius * kCornerControl;
  move(a + radius, b);
  curve(a + radius, b + k, a + k, b + radius, a, b + radius);
  curve(a - k, b + radius, a - radius, b + k, a - radius, b);
  curve(a - radius, b - k, a - k, b - radius, a, b - radius);
  curve(a + k, b - radius, a + radius, b - k, a + radius, b);
  close();
}

void IconPen::arc_circle(float a, float b, float radius) {
  constexpr float kQuarterWeight = 0.70710678F;
  // Goes to the builder directly, so it has to map both points itself.
  const auto arc = [this](float ca, float cb, float ea, float eb) {
    const Point c = at(ca, cb);
    const Point e = at(ea, eb);
    builder_.conic_to(c.x, c.y, e.x, e.y, kQuarterWeight);
  };
  move(a + radius, b);
  arc(a + radius, b + radius, a, b + radius);
  arc(a - radius, b + radius, a - radius, b);
  arc(a - radius, b - radius, a, b - radius);
  arc(a + radius, b - radius, a + radius, b);
  close();
}

void icon_round_rect(IconPen& pen, float x, float y, float w, float h, float r) { pen.rounded_rect(x, y, w, h, r); }

// The width is passed on unscaled, in target pixels and not grid units, so a caller that wants it
// to grow with the icon multiplies it first.
void stroke_icon(Pixmap& target, const Path& path, Color colour, float width) {
  stroke_path(target, path, Paint{colour}, Stroke{width, 4.0F, LineCap::Round, LineJoin::Round});
}

void stroke_icon_path(IconPen& pen, Pixmap& target, Color colour, float width) {
  auto path = std::move(pen.builder()).finish();
  if (!path) return;
  stroke_icon(target, *path, colour, width);
}

void fill_icon_path(IconPen& pen, Pixmap& target, Color colour) {
  auto path = std::move(pen.builder()).finish();
  if (!path) return;
  fill_path(target, *path, Paint{colour});
}

}  // namespace tavn
