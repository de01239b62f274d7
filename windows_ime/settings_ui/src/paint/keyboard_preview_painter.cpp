// SPDX-License-Identifier: Apache-2.0
#include "paint/keyboard_preview_painter.h"

#include <algorithm>
#include <cmath>

#include "gfx/text_draw.h"
#include "layout/dip.h"
#include "layout/page_body_parts.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;
using settings_layout::text_width;

void draw_label(Pixmap& target, FontStore& fonts, std::string_view label, float x, float baseline, float size,
                const Color& colour) {
  draw_text_line(target, fonts, label, x, baseline, size, colour, BaseDirection::Automatic, 0);
}

// Paints the rim and then the face over it, so the rim remains as an edge one pixel wide. A key
// with a base gets that character in the middle and, if it differs, the shifted one in the top
// right corner.
void paint_key(Pixmap& target, FontStore& fonts, const settings_model::PreviewKey& key, const Rect& box,
               const KeyboardGeometry& g, float scale, const ToolWindowColors& palette) {
  fill_rounded_rect(target, box, g.rim_radius, field_edge(palette));
  // A key less than 2 pixels across gets a face of size 0, not a negative one.
  fill_rounded_rect(target,
                    Rect{box.x + 1, box.y + 1, std::max(box.width - 2, 0.0F), std::max(box.height - 2, 0.0F)},
                    g.face_radius, field(palette));
  const float middle = box.y + box.height / 2;
  // Without a base character only the cap is shown, in smaller type, and any shift character is
  // ignored.
  if (key.base.empty()) {
    const float size = px(11, scale);
    const float width = text_width(fonts, key.cap, size, 0);
    draw_label(target, fonts, key.cap, box.x + (box.width - width) / 2,
               settings_layout::ink_centred_baseline(fonts, key.cap, size, 0, middle), size, field_ink(palette));
    return;
  }
  const float base_size = px(15, scale);
  const float base_width = text_width(fonts, key.base, base_size, 0);
  draw_label(target, fonts, key.base, box.x + std::round((box.width - base_width) / 2),
             settings_layout::ink_centred_baseline(fonts, key.base, base_size, 0, middle), base_size, text(palette));
  // A shifted character equal to the base would only repeat it.
  if (key.shift.empty() || key.shift == key.base) return;
  const float shift_size = px(9, scale);
  const float shift_width = text_width(fonts, key.shift, shift_size, 0);
  // Taking the ink's top off the position puts the visible edge, not the font's line, at a fixed
  // distance below the key's top. If the ink starts at -6 from the baseline and the margin is 3,
  // the baseline falls 9 below the top.
  const float glyph_top = settings_layout::ink_extent(fonts, key.shift, shift_size, 0).top;
  draw_label(target, fonts, key.shift, box.x + box.width - px(4, scale) - shift_width,
             box.y + px(3, scale) - glyph_top, shift_size, secondary_text(palette));
}

}  // namespace

KeyboardGeometry keyboard_geometry(const Rect& row_rect, float scale) {
  KeyboardGeometry g;
  g.gap = px(5, scale);
  // A row is taken to hold 13.5 key widths and 12.5 gaps: with a gap of 5, a width of 737.5 gives
  // keys of 50.
  const float fitted = (row_rect.width - 12.5F * g.gap) / 13.5F;
  // std::max would hand back a first argument that is not a number, so that case is tested
  // separately. In a narrow row the keys stay at the minimum and run past its right edge.
  g.key_width = std::isnan(fitted) ? px(18, scale) : std::max(fitted, px(18, scale));
  g.pitch = g.key_width + g.gap;
  g.key_height = px(44, scale);
  // A corner radius may not exceed half the shorter side. The face has its own limit because it is
  // 2 smaller each way and one less in radius.
  g.rim_radius = std::max(0.0F, std::min({px(6, scale), g.key_width / 2, g.key_height / 2}));
  g.face_radius =
      std::max(0.0F, std::min({px(6, scale) - 1, (g.key_width - 2) / 2, (g.key_height - 2) / 2}));
  g.top = row_rect.y + px(2, scale);
  g.left = row_rect.x;
  return g;
}

// The indent counts in whole key steps, gap included: with a pitch of 55, an indent of 0.5 and key
// 2, the box starts 137.5 from the left.
Rect key_box(const KeyboardGeometry& g, std::size_t row, float indent, std::size_t key) {
  return Rect{g.left + indent * g.pitch + static_cast<float>(key) * g.pitch,
              g.top + static_cast<float>(row) * (g.key_height + g.gap), g.key_width, g.key_height};
}

void paint_keyboard_preview(Pixmap& target, FontStore& fonts, const std::vector<settings_model::PreviewKeyRow>& rows,
                            const Rect& row_rect, float scale, const ToolWindowColors& palette) {
  // One geometry serves all keys, so the rows line up. A row without keys draws nothing but still
  // takes up its height, since key_box counts rows by index.
  const KeyboardGeometry g = keyboard_geometry(row_rect, scale);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].keys.size(); ++k) {
      paint_key(target, fonts, rows[r].keys[k], key_box(g, r, rows[r].indent, k), g, scale, palette);
    }
  }
}

}  // namespace tavn::settings_paint
