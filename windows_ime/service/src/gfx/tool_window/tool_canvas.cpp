// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_window/tool_canvas.h"

#include <utility>

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

void fill_tool_round_rect(Pixmap& target, const PixelBox& rect, float radius, const Color& colour) {
  const auto path = rounded_rect_path_alt(rect.x, rect.y, rect.width, rect.height, radius);
  if (!path) return;
  fill_path(target, *path, Paint{.shader = colour});
}

void stroke_round_rect_inset(Pixmap& target, const PixelBox& rect, float radius, const Color& colour, float width) {
  const float half = width / 2.0F;
  const auto path = rounded_rect_path_alt(rect.x + half, rect.y + half, rect.width - width, rect.height - width, radius);
  if (!path) return;
  stroke_path(target, *path, Paint{.shader = colour},
              Stroke{.width = width, .miter_limit = 4.0F, .cap = LineCap::Butt, .join = LineJoin::Miter});
}

void stroke_round_path(Pixmap& target, PathBuilder&& path, const Color& colour, float width) {
  const auto finished = std::move(path).finish();
  if (!finished) return;
  stroke_path(target, *finished, Paint{.shader = colour},
              Stroke{.width = width, .miter_limit = 4.0F, .cap = LineCap::Round, .join = LineJoin::Round});
}

void stroke_path_width(Pixmap& target, const Path& path, const Color& colour, float width) {
  stroke_path(target, path, Paint{.shader = colour},
              Stroke{.width = width, .miter_limit = 4.0F, .cap = LineCap::Butt, .join = LineJoin::Miter});
}

std::uint32_t color_to_rgba8(const Color& colour) {
  return std::uint32_t{color_byte(colour.r)} | (std::uint32_t{color_byte(colour.g)} << 8) |
         (std::uint32_t{color_byte(colour.b)} << 16);
}

}  // namespace tavn
