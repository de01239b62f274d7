// SPDX-License-Identifier: Apache-2.0
#pragma once
// Vector paths as the painters build them: a record of verbs and points that becomes a rasteriser
// path only when it is filled or stroked, so its shape can be read back.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavn {

struct Point {
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  float left = 0.0F;
  float top = 0.0F;
  float right = 0.0F;
  float bottom = 0.0F;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// x' = sx·x + kx·y + tx, y' = ky·x + sy·y + ty.
struct Transform {
  float sx = 1.0F;
  float ky = 0.0F;
  float kx = 0.0F;
  float sy = 1.0F;
  float tx = 0.0F;
  float ty = 0.0F;

  static Transform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(float x, float y) { return {x, 0, 0, y, 0, 0}; }
  bool is_identity() const { return *this == Transform{}; }
  Point map(Point p) const { return {sx * p.x + kx * p.y + tx, ky * p.x + sy * p.y + ty}; }
  // This transform after `first`: maps p to this(first(p)).
  Transform then_after(const Transform& first) const;
  std::optional<Transform> inverted() const;
  friend bool operator==(const Transform&, const Transform&) = default;
};

// A conic is a rational quadratic: a control point, an end point and a weight (√2/2 makes an exact
// quarter circle). It stays a conic in the path and becomes a cubic only at the rasteriser.
enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close, Conic };

class Path {
 public:
  std::span<const PathVerb> verbs() const { return verbs_; }
  std::span<const Point> points() const { return points_; }
  // One weight per Conic verb, in order.
  std::span<const float> conic_weights() const { return conic_weights_; }
  const Rect& bounds() const { return bounds_; }
  // Every point mapped; nothing when a mapped point is not finite.
  std::optional<Path> transformed(const Transform& transform) const;

 private:
  friend class PathBuilder;
  std::vector<PathVerb> verbs_;
  std::vector<Point> points_;
  std::vector<float> conic_weights_;
  Rect bounds_;
};

// A move after a move replaces it; a segment at the start or after a close first opens a contour
// at the last move's point; close is written once, and the next segment needs a new move.
class PathBuilder {
 public:
  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float x1, float y1, float x, float y);
  void cubic_to(float x1, float y1, float x2, float y2, float x, float y);
  void conic_to(float x1, float y1, float x, float y, float weight);
  void close();
  std::size_t verb_count() const { return path_.verbs_.size(); }
  // Nothing for an empty path or one without finite bounds. A move left at the end is dropped.
  std::optional<Path> finish() &&;

 private:
  void open_contour();

  Path path_;
  Point last_move_;
  bool needs_move_ = true;
};

// The two control points of the cubic that stands for the conic from start: the controls lie
// 4w / (3(1 + w)) of the way to the conic's control point. Exact for w = 1 (a quadratic); for a
// quarter circle (w = √2/2) within 0.03 % of the radius.
struct CubicControls {
  Point first;
  Point second;
};
CubicControls conic_as_cubic(Point start, Point control, Point end, float weight);

// The ellipse inside the box as one closed contour of four quarter curves.
void add_oval(PathBuilder& builder, float x, float y, float w, float h);

}  // namespace tavn
