// SPDX-License-Identifier: Apache-2.0
#include "paint/primitives.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/paint.h"

namespace tavn::settings_paint {

// Draws plain boxes and rounded rectangles. Both rounded operations get their outline from
// rounded_box_path and then fill or stroke it, while plain boxes are checked here and go straight
// to fill_rect.
void fill_box(Pixmap& target, const Rect& box, const Color& colour) {
  const float right = box.x + std::max(box.width, 1.0F);
  const float bottom = box.y + std::max(box.height, 1.0F);
  if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  if (right < box.x || bottom < box.y) return;
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Two finite edges can lie further apart than a float can hold, so the spans are measured in
  // double.
  if (!(static_cast<double>(right) - box.x < kLargest) || !(static_cast<double>(bottom) - box.y < kLargest)) return;
  Paint paint;
  paint.shader = colour;
  paint.anti_alias = false;
  fill_rect(target, tavn::Rect{box.x, box.y, right, bottom}, paint);
}

std::optional<Path> rounded_box_path(const Rect& box, float radius) {
  const auto [x, y, w, h] = box;
  float r = radius;
  // The smaller half side wins: a 10 by 4 box with radius 8 goes to 5, then to 2. A negative side
  // makes the radius negative, which the last step lifts to 0.
  if (!std::isnan(w / 2)) r = std::min(r, w / 2);
  if (!std::isnan(h / 2)) r = std::min(r, h / 2);
  r = std::max(r, 0.0F);
  PathBuilder path;
  path.move_to(x + r, y);
  path.line_to(x + w - r, y);
  path.quad_to(x + w, y, x + w, y + r);
  path.line_to(x + w, y + h - r);
  path.quad_to(x + w, y + h, x + w - r, y + h);
  path.line_to(x + r, y + h);
  path.quad_to(x, y + h, x, y + h - r);
  path.line_to(x, y + r);
  path.quad_to(x, y, x + r, y);
  path.close();
  return std::move(path).finish();
}

void fill_rounded_rect(Pixmap& target, const Rect& box, float radius, const Color& colour) {
  const auto path = rounded_box_path(box, radius);
  if (!path) return;
  Paint paint;
  paint.shader = colour;
  fill_path(target, *path, paint);
}

void stroke_rounded_rect(Pixmap& target, const Rect& box, float radius, float width, const Color& colour) {
  const float half = width / 2;
  // A stroke runs half its width to each side of the path. For a 100 by 40 box, width 2 and radius
  // 12, the path is 98 by 38, starts 1 pixel in and has radius 11, so the stroke's outer edge
  // meets the box.
  const auto path = rounded_box_path({box.x + half, box.y + half, box.width - width, box.height - width},
                                     std::max(0.0F, radius - half));
  if (!path) return;
  Paint paint;
  paint.shader = colour;
  Stroke stroke;
  stroke.width = width;
  stroke_path(target, *path, paint, stroke);
}

}  // namespace tavn::settings_paint
