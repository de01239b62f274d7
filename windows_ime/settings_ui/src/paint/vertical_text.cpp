// SPDX-License-Identifier: Apache-2.0
// Traditional Mongolian runs top to bottom: drawn on its side into a picture of its own, then
// turned a quarter clockwise into place.
#include <cmath>

#include "gfx/paint.h"
#include "paint/control_shapes.h"
#include "paint/shape_parts.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {

void draw_turned_clockwise(Pixmap& target, const Pixmap& picture, float right, float top) {
  // turned_clockwise moves (u, v) to (height − v, u) exactly, pixel for pixel.
  const Pixmap turned = turned_clockwise(picture);
  const float left = right - static_cast<float>(picture.height());
  draw_pixmap(target, 0, 0, turned, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest,
              Transform::translate(left, top));
}

void draw_vertical_text(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view text, float size,
                        const Color& colour) {
  const float along = std::fmax(std::ceil(box.height), 1.0F);
  const float across = std::fmax(std::ceil(box.width), 1.0F);
  if (!offscreen_fits(along, across)) return;
  auto picture = Pixmap::create(static_cast<std::uint32_t>(along), static_cast<std::uint32_t>(across));
  if (!picture) return;
  draw_text_centred_on(*picture, fonts, text, 0, box.width / 2, size, colour);
  draw_turned_clockwise(target, *picture, box.x + box.width, box.y);
}

void draw_placed(Pixmap& target, FontStore& fonts, const TextPlacement& placed, const Color& colour) {
  if (placed.vertical) {
    draw_vertical_text(target, fonts, *placed.vertical, placed.text, placed.size, colour);
    return;
  }
  draw_text_at(target, fonts, placed.text, placed.x, placed.baseline, placed.size, colour, placed.weight);
}

}  // namespace tavn::settings_paint
