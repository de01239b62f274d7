// SPDX-License-Identifier: Apache-2.0
#include <cmath>
#include <utility>

#include "gfx/paint.h"
#include "layout/dip.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

using settings_layout::px;

// Builds the caption button symbols as paths aligned to the pixel grid and strokes them.
// caption_glyph_path chooses the stroke width first, because the centre's alignment depends on it,
// and draw_caption_glyph uses the same width for the stroke.
CaptionGlyphPath caption_glyph_path(CaptionGlyph glyph, bool restored, const Rect& box, float scale) {
  CaptionGlyphPath out;
  const float s = std::fmax(1.0F, px(1.0F, scale));
  out.stroke_width = s;
  // An odd width covers whole pixels only about a pixel centre.
  const bool odd = std::fmod(s, 2.0F) == 1.0F;
  // At width 1 a centre of 23.2 becomes 23.5, so the line covers pixel 23 exactly; at width 2 it
  // becomes 23 and the line covers 22 and 23. Other positions would blur over neighbouring pixels.
  const auto centre = [odd](float v) { return odd ? std::floor(v) + 0.5F : std::round(v); };
  const float cx = centre(box.x + box.width / 2);
  const float cy = centre(box.y + box.height / 2);
  const float m = px(5.0F, scale);
  PathBuilder path;
  switch (glyph) {
    case CaptionGlyph::Minimize:
      path.move_to(cx - m, cy);
      path.line_to(cx + m, cy);
      break;
    case CaptionGlyph::Maximize:
      if (restored) {
        const float k = px(8.0F, scale);
        // The offset between the two squares, chosen so that together they span the same 2m as the
        // maximize square. At scale 1, m = 5 and k = 8 give d = 2: the front square runs from cx -
        // 5 to cx + 3, and the one behind reaches cx + 5.
        const float d = 2 * m - k;
        const float left = cx - m;
        const float top = cy - m + d;
        path.move_to(left, top);
        path.line_to(left + k, top);
        path.line_to(left + k, top + k);
        path.line_to(left, top + k);
        path.close();
        // The square behind shows only above and right of the front one.
        path.move_to(cx - m + d, cy - m + d);
        path.line_to(cx - m + d, cy - m);
        path.line_to(cx + m, cy - m);
        path.line_to(cx + m, cy + m - d);
      } else {
        path.move_to(cx - m, cy - m);
        path.line_to(cx + m, cy - m);
        path.line_to(cx + m, cy + m);
        path.line_to(cx - m, cy + m);
        path.close();
      }
      break;
    case CaptionGlyph::Close:
      path.move_to(cx - m, cy - m);
      path.line_to(cx + m, cy + m);
      // A second move starts a separate segment, so the two diagonals are not joined.
      path.move_to(cx + m, cy - m);
      path.line_to(cx - m, cy + m);
      break;
  }
  out.path = std::move(path).finish();
  return out;
}

void draw_caption_glyph(Pixmap& target, CaptionGlyph glyph, bool restored, const Rect& box, const Color& colour,
                        float scale) {
  const CaptionGlyphPath glyph_path = caption_glyph_path(glyph, restored, box, scale);
  if (!glyph_path.path) return;
  Paint paint;
  paint.shader = colour;
  Stroke stroke;
  stroke.width = glyph_path.stroke_width;
  stroke_path(target, *glyph_path.path, paint, stroke);
}

}  // namespace tavn::settings_paint
