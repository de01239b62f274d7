// SPDX-License-Identifier: Apache-2.0
// The offline tools' drop zone: a card with a dashed drop target that brightens while files are
// dragged over it, a folder glyph, and the row's label and caption.
#include <array>
#include <utility>

#include "gfx/paint.h"
#include "gfx/text_draw.h"
#include "layout/dip.h"
#include "layout/page_body_parts.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_row_parts.h"
#include "paint/custom_rows.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::has_mongolian_letters;
using settings_layout::ink_centred_baseline;
using settings_layout::px;

// The folder, one polyline relative to the target's top centre.
constexpr std::array<std::array<float, 2>, 12> kFolder{{
    {-17, 27}, {-17, 22}, {-14, 19}, {-5, 19}, {-2, 23}, {13, 23},
    {16, 26}, {16, 29}, {-17, 29}, {-14, 44}, {14, 44}, {18, 29},
}};

void draw_folder(Pixmap& target, const Rect& drop, float scale, const Color& colour) {
  const float cx = drop.x + drop.width / 2;
  PathBuilder folder;
  // Horizontal offsets count from the target's centre and vertical ones from its top. At scale 1
  // the first point lies 17 left of centre and 27 down. The path is left open, so no line joins
  // the last point back to this one.
  folder.move_to(cx + px(kFolder[0][0], scale), drop.y + px(kFolder[0][1], scale));
  for (std::size_t i = 1; i < kFolder.size(); ++i) {
    folder.line_to(cx + px(kFolder[i][0], scale), drop.y + px(kFolder[i][1], scale));
  }
  const auto path = std::move(folder).finish();
  if (path) stroke_path_round(target, *path, colour, px(2, scale));
}

void draw_drop_target(Pixmap& target, const Rect& drop, const DropTargetLook& look, float scale,
                      const ToolWindowColors& palette) {
  const float radius = px(7, scale);
  // The fill comes first so that the dashes lie over it, and it remains even when no outline path
  // can be made.
  fill_rounded_rect(target, drop, radius, at_alpha(accent(palette), look.fill_alpha));
  const auto outline = rounded_box_path(drop, radius);
  if (!outline) return;
  Stroke dashed{look.outline_width, 4.0F, LineCap::Butt, LineJoin::Miter};
  // Dash and gap follow scale and not the look's outline width, so the dash pattern keeps its
  // lengths when a drag thickens the line.
  dashed.dashes = {px(4, scale), px(3, scale)};
  stroke_path(target, *outline, Paint{at_alpha(accent(palette), look.outline_alpha)}, dashed);
}

void draw_label(Pixmap& target, FontStore& fonts, std::string_view label, const Rect& drop, float scale,
                const ToolWindowColors& palette) {
  // This line lies below the folder, whose lowest points are 44 down. Both kinds of label centre
  // on it: at scale 1 the vertical box runs from 55 to 105.
  const float centre_y = drop.y + px(80, scale);
  if (has_mongolian_letters(label)) {
    draw_vertical_text(target, fonts, Rect{drop.x, centre_y - px(25, scale), drop.width, px(50, scale)}, label,
                       px(17, scale), text(palette));
    return;
  }
  const float size = px(20, scale);
  // Measuring, baseline and drawing must use the same size and weight 1; a mismatch would push the
  // label off centre. A label wider than the target overruns equally on both sides.
  const float width = settings_layout::text_width(fonts, label, size, 1);
  draw_text_line(target, fonts, label, drop.x + (drop.width - width) / 2,
                 ink_centred_baseline(fonts, label, size, 1, centre_y), size, text(palette), BaseDirection::Automatic,
                 1);
}

void draw_caption(Pixmap& target, FontStore& fonts, std::string_view caption, const Rect& drop, const Rect& row,
                  bool rtl, float scale, const ToolWindowColors& palette) {
  if (caption.empty()) return;
  const float inset = px(4, scale);
  // The caption has the strip between the target's bottom and the row's bottom; vertical text
  // fills that strip, less the side insets.
  if (has_mongolian_letters(caption)) {
    draw_vertical_text(target, fonts,
                       Rect{drop.x + inset, drop.bottom(), drop.width - 2 * inset, row.bottom() - drop.bottom()},
                       caption, px(12, scale), secondary_text(palette));
    return;
  }
  const float size = px(12, scale);
  // The drawing call takes a left start in either direction, so right-to-left text is measured and
  // set back from the right edge: at scale 1 with the edge at 300 and a width of 80, it starts at
  // 300 - 4 - 80 = 216.
  const float x =
      rtl ? drop.right() - inset - settings_layout::text_width(fonts, caption, size, 0) : drop.x + inset;
  draw_text_line(target, fonts, caption, x,
                 ink_centred_baseline(fonts, caption, size, 0, (drop.bottom() + row.bottom()) / 2), size,
                 secondary_text(palette), BaseDirection::Automatic, 0);
}

}  // namespace

// A drag gives the same look in dark and light; only the resting fill depends on dark, being
// stronger there.
DropTargetLook drop_target_look(bool dark, bool file_drag_over, float scale) {
  if (file_drag_over) return {0.2F, 1.0F, px(2, scale)};
  return {dark ? 0.13F : 0.06F, 0.54F, px(1.2F, scale)};
}

void paint_drop_zone(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, const Rect& row_rect,
                     const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette) {
  fill_rounded_rect(target, row_rect, px(10, scale), card(palette));
  // The layout passed in must have its pinned item set, as the target's place is read straight
  // from it and everything below is positioned from that rectangle.
  const Rect& drop = layout.pinned_item->rect;
  // The target's fill is translucent, so it has to follow the card it tints; the folder and texts
  // come after so that they stay at full strength.
  draw_drop_target(target, drop, drop_target_look(is_dark(palette), layout.file_drag_over, scale), scale, palette);
  draw_folder(target, drop, scale, accent(palette));
  draw_label(target, fonts, row.label, drop, scale, palette);
  draw_caption(target, fonts, row.sub, drop, row_rect, layout.rtl, scale, palette);
}

}  // namespace tavn::settings_paint
