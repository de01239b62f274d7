// SPDX-License-Identifier: Apache-2.0
// The rows drawn by their id: the account and offline status avatars, the version logo, and the
// drop zone's entry.
#include <string_view>

#include "gfx/icon_pen.h"
#include "gfx/paint.h"
#include "layout/dip.h"
#include "paint/icons.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_row_parts.h"
#include "paint/custom_rows.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;

// Paints a row chosen by its exact id inside the rectangle the layout gave it. The entry point
// checks the index, matches the id and hands over to the avatar, logo or drop-zone painter; its
// result tells the caller whether the row was painted here. Sizes go through px, so the drawings
// follow the window's scale.
enum class Avatar { Account, Offline };

// A person on an 18-unit grid: the head and the shoulders.
void draw_person(Pixmap& target, const Rect& box, const Color& colour) {
  // One grid unit is an eighteenth of the box's width, so a 36-pixel box gives 2 pixels per unit
  // and puts the head's centre 18 from the left. The head ends at 9.2 units and the shoulders
  // begin at 10.4, which leaves a gap between them.
  IconPen pen(box.x, box.y, box.width / 18);
  pen.circle(9, 5.6F, 3.6F);
  pen.move(2.6F, 16);
  pen.curve(2.6F, 12, 5.4F, 10.4F, 9, 10.4F);
  pen.curve(12.6F, 10.4F, 15.4F, 12, 15.4F, 16);
  // Closing draws the flat lower edge from 15.4 back to 2.6 at height 16.
  pen.close();
  fill_icon_path(pen, target, colour);
}

void paint_avatar(Pixmap& target, Avatar avatar, const Rect& row, bool rtl, float scale,
                  const ToolWindowColors& palette) {
  const float side = px(48, scale);
  // The disc sits at the row's starting edge, the right one when mirrored, and is centred
  // vertically: in a row 60 high at scale 1 it starts 6 down. A row lower than the disc makes that
  // offset negative, and the disc then sticks out equally above and below.
  const Rect disc{rtl ? row.right() - side : row.x, row.y + (row.height - side) / 2, side, side};
  const Color& tone = avatar == Avatar::Account ? accent(palette) : secondary_text(palette);
  fill_rounded_rect(target, disc, side / 2, mix(card(palette), tone, 0.12F));
  const float inner = px(22, scale);
  const Rect glyph{disc.x + (side - inner) / 2, disc.y + (side - inner) / 2, inner, inner};
  if (avatar == Avatar::Account) {
    draw_person(target, glyph, accent(palette));
  } else {
    paint_icon(target, settings_model::IconKind::Chip, glyph, secondary_text(palette), scale);
  }
}

void paint_version_logo(Pixmap& target, const Rect& row, float scale) {
  const float side = px(76, scale);
  // Centred across the row but held to its top edge, so it needs no mirroring; a row 400 wide at
  // scale 1 puts it 162 in.
  draw_app_icon(target, Rect{row.x + (row.width - side) / 2, row.y, side, side}, px(17, scale));
}

}  // namespace

void fill_disc(Pixmap& target, float cx, float cy, float radius, const Color& colour) {
  PathBuilder disc;
  add_oval(disc, cx - radius, cy - radius, 2 * radius, 2 * radius);
  const auto path = std::move(disc).finish();
  // Finishing the builder may yield no path, and then nothing is drawn.
  if (path) fill_path(target, *path, Paint{colour});
}

bool paint_custom_row(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                       const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette) {
  // The layout may hold fewer rectangles than there are rows; such a row counts as not painted.
  if (row_index >= layout.row_rects.size()) return false;
  const Rect& rect = layout.row_rects[row_index];
  const std::string_view id = row.id;
  if (id == "account.summary" || id == "offline.status") {
    paint_avatar(target, id == "account.summary" ? Avatar::Account : Avatar::Offline, rect, layout.rtl, scale,
                 palette);
    return true;
  }
  if (id == "about.version") {
    paint_version_logo(target, rect, scale);
    return true;
  }
  // Without a pinned item in the layout this row falls through to false, like an unknown id.
  if (id == "offline.tools" && layout.pinned_item) {
    paint_drop_zone(target, fonts, row, rect, layout, scale, palette);
    return true;
  }
  return false;
}

}  // namespace tavn::settings_paint
