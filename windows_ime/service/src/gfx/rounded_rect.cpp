// SPDX-License-Identifier: Apache-2.0
#include "gfx/rounded_rect.h"

#include "gfx/paint.h"
#include "gfx/rect_fill.h"

namespace tavn {
namespace {

// A half size that is not a number leaves the radius as it is; a radius that is not a number
// stays one, so the path's points are not finite and it is refused.
float clamped_radius(float w, float h, float radius) {
  // Each limit only ever lowers r, and the floor at 0 comes last so that a negative radius ends as
  // 0. For w = 100, h = 20 and a radius of 16, 50 changes nothing and 10 becomes the result.
  float r = radius;
  if (w / 2.0F < r) r = w / 2.0F;
  if (h / 2.0F < r) r = h / 2.0F;
  if (r < 0.0F) r = 0.0F;
  return r;
}

// A refused rectangle arrives here as an empty path and leaves the target untouched.
void fill(Pixmap& target, const std::optional<Path>& path, Color color) {
  if (path) fill_path(target, *path, Paint{.shader = color});
}

}  // namespace

std::optional<Path> rounded_rect_path(float x, float y, float w, float h, float radius) {
  if (!drawable_rect(x, y, w, h)) return std::nullopt;
  const float r = clamped_radius(w, h, radius);
  PathBuilder b;
  b.move_to(x + r, y);
  b.line_to(x + w - r, y);
  // The control point is the square corner itself, so the curve's middle lies r / 4 in from both
  // sides, where a circular arc would lie about 0.29 r in.
  b.quad_to(x + w, y, x + w, y + r);
  b.line_to(x + w, y + h - r);
  b.quad_to(x + w, y + h, x + w - r, y + h);
  b.line_to(x + r, y + h);
  b.quad_to(x, y + h, x, y + h - r);
  b.line_to(x, y + r);
  b.quad_to(x, y, x + r, y);
  b.close();
  return std::move(b).finish();
}

std::optional<Path> rounded_rect_path_alt(float x, float y, float w, float h, float radius) {
  if (!drawable_rect(x, y, w, h)) return std::nullopt;
  const float r = clamped_radius(w, h, radius);
  const float k = kCornerControl * r;
  PathBuilder b;
  b.move_to(x + r, y);
  b.line_to(x + w - r, y);
  // Both control points sit on the sides, k beyond the curve's ends: with r = 10 they stop about
  // 4.48 short of the corner.
  b.cubic_to(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
  b.line_to(x + w, y + h - r);
  b.cubic_to(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
  b.line_to(x + r, y + h);
  b.cubic_to(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
  b.line_to(x, y + r);
  b.cubic_to(x, y + r - k, x + r - k, y, x + r, y);
  b.close();
  return std::move(b).finish();
}

// The test reads the requested radius, before clamping.
void fill_rounded_rect_quad(Pixmap& target, float x, float y, float w, float h, float radius, Color color) {
  fill(target, radius <= 0.5F ? rect_path(x, y, w, h) : rounded_rect_path(x, y, w, h, radius), color);
}

void fill_rounded_rect_paint(Pixmap& target, float x, float y, float w, float h, float radius, Color color) {
  fill(target, rounded_rect_path_alt(x, y, w, h, radius), color);
}

}  // namespace tavn
