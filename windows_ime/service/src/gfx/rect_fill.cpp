// SPDX-License-Identifier: Apache-2.0
#include "gfx/rect_fill.h"

#include <cmath>

#include "gfx/paint.h"

namespace tavn {

bool drawable_rect(float x, float y, float w, float h) {
  // The sums are taken in single precision, as the path holds them: a side that only overflows
  // once added to its origin is refused too.
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(x + w) && std::isfinite(y + h) && !(w < 0.0F) &&
         !(h < 0.0F) && !std::isinf(w) && !std::isinf(h);
}

std::optional<Path> rect_path(float x, float y, float w, float h) {
  if (!drawable_rect(x, y, w, h)) return std::nullopt;
  PathBuilder builder;
  builder.move_to(x, y);
  builder.line_to(x + w, y);
  builder.line_to(x + w, y + h);
  builder.line_to(x, y + h);
  builder.close();
  return std::move(builder).finish();
}

void fill_rect_path(Pixmap& target, float x, float y, float w, float h, Color color) {
  if (const auto path = rect_path(x, y, w, h)) fill_path(target, *path, Paint{.shader = color});
}

}  // namespace tavn
