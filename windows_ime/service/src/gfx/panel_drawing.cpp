#include "gfx/panel_drawing.h"

#include <algorithm>

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

std::optional<Path> stroke_rounded_rect_outline(float x, float y, float w, float h, float radius, float line_width) {
  const float half = line_width / 2.0F;
  return rounded_rect_path_alt(x + half, y + half, w - line_width, h - line_width, std::max(radius - half, 0.0F));
}

void stroke_rounded_rect(Pixmap& target, float x, float y, float w, float h, float radius, Color color,
                         float line_width) {
  const auto path = stroke_rounded_rect_outline(x, y, w, h, radius, line_width);
  if (!path) return;
  stroke_path(target, *path, Paint{.shader = color},
              Stroke{.width = line_width, .miter_limit = 4.0F, .cap = LineCap::Butt, .join = LineJoin::Miter});
}

}  // namespace tavn
