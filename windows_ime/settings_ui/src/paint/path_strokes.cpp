// SPDX-License-Identifier: Apache-2.0
// The two path operations every control shape ends in: a round stroke and a solid fill.
#include <cmath>

#include "gfx/paint.h"
#include "paint/control_shapes.h"
#include "paint/shape_parts.h"

namespace tavn::settings_paint {

// Turns finished paths and path builders into strokes and fills on a pixmap, and holds the two
// checks on sizes that can be drawn. A path that cannot be finished is skipped without an error,
// so callers get no sign that nothing was drawn.
void stroke_path_round(Pixmap& target, const Path& path, const Color& colour, float width) {
  Paint paint;
  paint.shader = colour;
  Stroke stroke;
  stroke.width = width;
  stroke.miter_limit = 4.0F;
  stroke.cap = LineCap::Round;
  stroke.join = LineJoin::Round;
  stroke_path(target, path, paint, stroke);
}

void fill_path_solid(Pixmap& target, PathBuilder&& path, const Color& colour) {
  // Fewer than two verbs enclose no area; the test comes before close, which would add to the
  // path.
  if (path.verb_count() < 2) return;
  path.close();
  const auto finished = std::move(path).finish();
  if (!finished) return;
  Paint paint;
  paint.shader = colour;
  fill_path(target, *finished, paint);
}

void stroke_mark(Pixmap& target, const MarkStroke& mark, const Color& colour) {
  PathBuilder path;
  path.move_to(mark.points[0].x, mark.points[0].y);
  path.line_to(mark.points[1].x, mark.points[1].y);
  path.line_to(mark.points[2].x, mark.points[2].y);
  // The three points stay an open line, with no closing edge from the last to the first.
  if (const auto finished = std::move(path).finish()) stroke_path_round(target, *finished, colour, mark.width);
}

bool is_drawable_square(float x, float y, float side) {
  // Two finite numbers can still overflow when added, so the far edges are tested as well.
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(side) && side > 0 && std::isfinite(x + side) &&
         std::isfinite(y + side);
}

bool offscreen_fits(float columns, float rows) {
  constexpr double kMostPixels = 536'870'912.0;  // 2^29
  // NaN fails the comparisons. The product is taken in double and the limit is exclusive: 32768 by
  // 16384 is exactly 2^29 and is refused.
  return columns >= 1 && rows >= 1 && static_cast<double>(columns) * rows < kMostPixels;
}

}  // namespace tavn::settings_paint
