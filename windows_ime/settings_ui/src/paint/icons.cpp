// SPDX-License-Identifier: Apache-2.0
#include "paint/icons.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "paint/icon_shapes.h"

namespace tavn::settings_paint {

namespace {

// The outlines are written in these units, so this number and their coordinates have to change
// together.
constexpr float kGrid = 18.0F;
constexpr float kStrokeDip = 1.5F;

}  // namespace

IconDrawing icon_path(settings_model::IconKind kind, const settings_layout::Rect& box, float scale) {
  const float side = std::isnan(box.height) ? box.width : std::min(box.width, box.height);
  const float unit = side / kGrid;
  IconDrawing drawing;
  // The width follows the scale and not the box, so icons of different sizes get equal lines: 1.5
  // at scale 1, and 1 rather than 0.75 at scale 0.5.
  drawing.stroke_width = std::max(1.0F, kStrokeDip * scale);
  // A box of no size would leave a blot of round caps at its corner.
  if (!(unit > 0.0F)) return drawing;
  IconPen pen(box.x, box.y, unit);
  add_icon_shape(pen, kind);
  // This moves the builder out of the pen, so nothing can be added to the shape afterwards.
  std::optional<Path> path = std::move(pen.builder()).finish();
  // A lone move has nothing to stroke; the path then stays empty and paint_icon draws nothing.
  if (path && path->verbs().size() >= 2) drawing.path = std::move(path);
  return drawing;
}

void paint_icon(Pixmap& target, settings_model::IconKind kind, const settings_layout::Rect& box, const Color& colour,
                float scale) {
  const IconDrawing drawing = icon_path(kind, box, scale);
  if (!drawing.path) return;
  stroke_icon(target, *drawing.path, colour, drawing.stroke_width);
}

}  // namespace tavn::settings_paint
