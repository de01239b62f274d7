// SPDX-License-Identifier: Apache-2.0
#include "gfx/path.h"

#include <algorithm>
#include <cmath>

namespace tavn {

// Order matters: scale(2, 2).then_after(translate(3, 0)) gives tx = 2·3 + 0 = 6 and takes x = 1 to
// 8, while the two swapped keep tx = 3 and take it to 5.
Transform Transform::then_after(const Transform& first) const {
  return {sx * first.sx + kx * first.ky,  ky * first.sx + sy * first.ky,
          sx * first.kx + kx * first.sy,  ky * first.kx + sy * first.sy,
          sx * first.tx + kx * first.ty + tx, ky * first.tx + sy * first.ty + ty};
}

std::optional<Transform> Transform::inverted() const {
  // The products of two floats are exact in double, so only the subtraction can round when the two
  // nearly cancel.
  const double det = double{sx} * sy - double{kx} * ky;
  // The limit is absolute, so a uniform scale of 1e-7 (determinant about 1e-14) counts as having
  // no inverse too.
  if (!std::isfinite(det) || std::abs(det) <= 1e-12) return std::nullopt;
  const double inv = 1.0 / det;
  Transform out;
  out.sx = static_cast<float>(sy * inv);
  out.ky = static_cast<float>(-ky * inv);
  out.kx = static_cast<float>(-kx * inv);
  out.sy = static_cast<float>(sx * inv);
  // The inverse must undo the move as well: with scale 2 and tx = 6 this is (0 − 2·6) / 4 = −3.
  out.tx = static_cast<float>((double{kx} * ty - double{sy} * tx) * inv);
  out.ty = static_cast<float>((double{ky} * tx - double{sx} * ty) * inv);
  // A small determinant can still push a quotient beyond float's range, so the narrowed values are
  // checked too.
  for (const float v : {out.sx, out.ky, out.kx, out.sy, out.tx, out.ty}) {
    if (!std::isfinite(v)) return std::nullopt;
  }
  return out;
}

namespace {

// Control points count like end points, so the box holds the curves but may be larger than what is
// drawn.
std::optional<Rect> bounds_of(std::span<const Point> points) {
  if (points.empty()) return std::nullopt;
  Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const Point& p : points) {
    // Tested before the comparisons, because std::min and std::max would silently pass over a NaN
    // given second.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

}  // namespace

std::optional<Path> Path::transformed(const Transform& transform) const {
  Path out = *this;
  for (Point& p : out.points_) p = transform.map(p);
  // Taken anew from the mapped points: mapping the old box's corners would give too large a box
  // under rotation. Verbs and conic weights stay as copied, since an affine map does not change
  // them.
  const auto bounds = bounds_of(out.points_);
  if (!bounds) return std::nullopt;
  out.bounds_ = *bounds;
  return out;
}

void PathBuilder::move_to(float x, float y) {
  if (!path_.verbs_.empty() && path_.verbs_.back() == PathVerb::Move) {
    // With a Move as the last verb, the last point is that move's own, so overwriting it keeps
    // verbs and points in step.
    path_.points_.back() = {x, y};
  } else {
    path_.verbs_.push_back(PathVerb::Move);
    path_.points_.push_back({x, y});
  }
  last_move_ = {x, y};
  needs_move_ = false;
}

// After move (5, 5), a line and a close, line_to(9, 9) records Move (5, 5) and then Line (9, 9).
// On a fresh builder the contour opens at (0, 0).
void PathBuilder::open_contour() {
  if (!needs_move_) return;
  move_to(last_move_.x, last_move_.y);
}

void PathBuilder::line_to(float x, float y) {
  open_contour();
  path_.verbs_.push_back(PathVerb::Line);
  path_.points_.push_back({x, y});
}

void PathBuilder::quad_to(float x1, float y1, float x, float y) {
  open_contour();
  path_.verbs_.push_back(PathVerb::Quad);
  path_.points_.push_back({x1, y1});
  path_.points_.push_back({x, y});
}

void PathBuilder::cubic_to(float x1, float y1, float x2, float y2, float x, float y) {
  open_contour();
  path_.verbs_.push_back(PathVerb::Cubic);
  path_.points_.push_back({x1, y1});
  path_.points_.push_back({x2, y2});
  path_.points_.push_back({x, y});
}

void PathBuilder::conic_to(float x1, float y1, float x, float y, float weight) {
  open_contour();
  path_.verbs_.push_back(PathVerb::Conic);
  path_.points_.push_back({x1, y1});
  path_.points_.push_back({x, y});
  path_.conic_weights_.push_back(weight);
}

void PathBuilder::close() {
  // Close adds no point. On an empty path nothing is written, and the next segment still opens its
  // own contour.
  if (!path_.verbs_.empty() && path_.verbs_.back() != PathVerb::Close) path_.verbs_.push_back(PathVerb::Close);
  needs_move_ = true;
}

std::optional<Path> PathBuilder::finish() && {
  // One removal is enough, since move_to does not record two moves in a row. Its point goes too,
  // or it would stretch the bounds.
  if (!path_.verbs_.empty() && path_.verbs_.back() == PathVerb::Move) {
    path_.verbs_.pop_back();
    path_.points_.pop_back();
  }
  if (path_.verbs_.empty()) return std::nullopt;
  for (const float weight : path_.conic_weights_) {
    if (!std::isfinite(weight) || weight <= 0.0F) return std::nullopt;
  }
  const auto bounds = bounds_of(path_.points_);
  if (!bounds) return std::nullopt;
  path_.bounds_ = *bounds;
  // A member is not moved implicitly on return; without std::move the vectors would be copied.
  return std::move(path_);
}

CubicControls conic_as_cubic(Point start, Point control, Point end, float weight) {
  // For w = √2/2 this is 2.8284 / 5.1213 ≈ 0.5523, the same fraction add_oval uses for its quarter
  // arcs.
  const double k = 4.0 * weight / (3.0 * (1.0 + weight));
  const auto toward = [k](Point from, Point to) {
    return Point{static_cast<float>(from.x + k * (double{to.x} - from.x)),
                 static_cast<float>(from.y + k * (double{to.y} - from.y))};
  };
  // The second control is measured back from the end point, not onwards from the start.
  return {toward(start, control), toward(end, control)};
}

void add_oval(PathBuilder& builder, float x, float y, float w, float h) {
  // Bézier handles of a quarter ellipse.
  constexpr float kQuarterArc = 0.5522847F;
  const float rx = w / 2.0F;
  const float ry = h / 2.0F;
  const float cx = x + rx;
  const float cy = y + ry;
  const float kx = rx * kQuarterArc;
  const float ky = ry * kQuarterArc;
  // Starts at the right and runs by the largest y: a 4 × 2 box at the origin gives (4, 1), (2, 2),
  // (0, 1), (2, 0) and back to (4, 1).
  builder.move_to(cx + rx, cy);
  builder.cubic_to(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  builder.cubic_to(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  builder.cubic_to(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  builder.cubic_to(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  builder.close();
}

}  // namespace tavn
