// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small line icons drawn on an 18 × 18 grid and scaled to their box: the pen maps grid points,
// and the icon is stroked with round ends or filled.
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

class IconPen {
 public:
  // Grid point (a, b) lands on (x + a·unit, y + b·unit).
  IconPen(float x, float y, float unit) : x_(x), y_(y), unit_(unit) {}

  void move(float a, float b);
  void line(float a, float b);
  void curve(float a1, float b1, float a2, float b2, float a, float b);
  void close();
  // A closed rounded rectangle with cubic corners; the radius is kept to half the sides.
  void rounded_rect(float a, float b, float width, float height, float radius);
  // A closed circle, as the oval in its bounding box.
  void circle(float a, float b, float radius);
  // A closed circle of four exact quarter arcs (conics of weight √2/2), from the rightmost point
  // clockwise on screen, down first.
  void arc_circle(float a, float b, float radius);

  PathBuilder& builder() { return builder_; }

 private:
  Point at(float a, float b) const { return {x_ + a * unit_, y_ + b * unit_}; }
  float x_;
  float y_;
  float unit_;
  PathBuilder builder_;
};

// The settings icons' rounded rectangle, in grid units: the radius is kept to half the sides, the
// contour starts at (x + r, y) (taking the place of a start point no segment has left yet) and runs
// clockwise with cubic corners whose controls lie 0.5523 r from the arcs' ends, then closes.
void icon_round_rect(IconPen& pen, float x, float y, float w, float h, float r);

// Strokes an icon's path: round caps and joins, miter limit 4.
void stroke_icon(Pixmap& target, const Path& path, Color colour, float width);

// Finishes the pen's path and strokes it: round caps and joins, miter limit 4. An empty path
// draws nothing.
void stroke_icon_path(IconPen& pen, Pixmap& target, Color colour, float width);
void fill_icon_path(IconPen& pen, Pixmap& target, Color colour);

}  // namespace tavn
