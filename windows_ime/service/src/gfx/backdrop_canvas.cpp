// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_canvas.h"

#include <cmath>
#include <optional>
#include <vector>

namespace tavn {
namespace {

// Builds paths and paints them on the backdrop canvas with solid colours, gradients and strokes.
// Each shape goes through a PathBuilder whose finish may give no path, and then nothing is drawn.
// The line and curve functions share stroke_solid, so they have the same caps and joins, and the
// whole-canvas gradient is a rectangle handed to fill_path_gradient.
std::optional<Path> oval_path(float x, float y, float w, float h) {
  PathBuilder b;
  add_oval(b, x, y, w, h);
  return std::move(b).finish();
}

void stroke_solid(Pixmap& canvas, const Path& path, Color colour, float width, const Transform& transform) {
  const Stroke stroke{width, 4.0F, LineCap::Butt, LineJoin::Miter};
  stroke_path(canvas, path, Paint{colour}, stroke, transform);
}

}  // namespace

void fill_path_gradient(Pixmap& canvas, const Path& path, std::span<const Color> colours, float x0, float y0,
                        float x1, float y1) {
  LinearGradient gradient{{x0, y0}, {x1, y1}, {}, SpreadMode::Pad, {}};
  const std::size_t n = colours.size();
  // One colour has no span to spread over, and n - 1 below would divide by zero.
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    // The first stop is at 0 and the last at 1: three colours land at 0, 0.5 and 1.
    gradient.stops.push_back({static_cast<float>(i) / static_cast<float>(n - 1), colours[i]});
  }
  fill_path(canvas, path, Paint{std::move(gradient)});
}

void fill_canvas_gradient(Pixmap& canvas, std::span<const Color> colours, float x1, float y1) {
  PathBuilder b;
  b.move_to(0, 0);
  b.line_to(static_cast<float>(kBackdropCanvasWidth), 0);
  b.line_to(static_cast<float>(kBackdropCanvasWidth), static_cast<float>(kBackdropCanvasHeight));
  b.line_to(0, static_cast<float>(kBackdropCanvasHeight));
  b.close();
  if (auto path = std::move(b).finish()) fill_path_gradient(canvas, *path, colours, 0, 0, x1, y1);
}

void stroke_cubic(Pixmap& canvas, Point p0, Point p1, Point p2, Point p3, Color colour, float width,
                  const Transform& transform) {
  PathBuilder b;
  b.move_to(p0.x, p0.y);
  b.cubic_to(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  // The points are given before the transform, which is applied only when the path is stroked.
  if (auto path = std::move(b).finish()) stroke_solid(canvas, *path, colour, width, transform);
}

void stroke_line(Pixmap& canvas, Point from, Point to, Color colour, float width) {
  PathBuilder b;
  b.move_to(from.x, from.y);
  b.line_to(to.x, to.y);
  if (auto path = std::move(b).finish()) stroke_solid(canvas, *path, colour, width, {});
}

void fill_oval(Pixmap& canvas, float x, float y, float w, float h, Color colour) {
  // The sums are tested too, since finite parts can overflow: x and w of 3e38 each add up to
  // infinity in a float.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 ||
      !std::isfinite(x + w) || !std::isfinite(y + h)) {
    return;
  }
  if (auto path = oval_path(x, y, w, h)) fill_solid(canvas, *path, colour);
}

void fill_solid(Pixmap& canvas, const Path& path, Color colour, const Transform& transform) {
  fill_path(canvas, path, Paint{colour}, FillRule::NonZero, transform);
}

}  // namespace tavn
