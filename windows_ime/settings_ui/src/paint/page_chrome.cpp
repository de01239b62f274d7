// SPDX-License-Identifier: Apache-2.0
// What lies over a page's rows: the band above the body that hides rows scrolled under the page
// top, with the title; an open sheet's lower band and close button; and the scroll bar.
#include <algorithm>

#include "gfx/paint.h"
#include "layout/dip.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {

using settings_layout::px;

// Paints over a page's finished rows, so it has to run after them. Bands in the window colour hide
// what scrolled out above the body or below it inside a sheet, then come the page texts, the close
// button and the scroll thumb. The thumb's place is worked out from the row rectangles alone, with
// no scroll offset passed in.
std::optional<Rect> scroll_thumb_rect(const settings_layout::PageLayout& layout, float scale) {
  const Rect& body = layout.body_rect;
  const float content = layout.content_height;
  if (!(body.height < content)) return std::nullopt;
  const float width = px(8, scale);
  const float x = layout.rtl ? body.x + px(4, scale) : body.x + body.width - px(4, scale) - width;
  const float first_top = layout.row_rects.empty() ? body.y : layout.row_rects.front().y;
  // The thumb keeps at least 5% of the body height, so it stays visible on very long pages.
  const float visible = std::clamp(body.height / content, 0.05F, 1.0F);
  // The distance the first row has risen above the body's top is the scroll offset. With a body of
  // 400, content of 1600 and a first row 600 above the top, scrolled is 600 / 1200 = 0.5; the
  // thumb is 100 long and starts 150 down. The divisor's floor of 1 avoids dividing by a tiny
  // overflow, and the clamp keeps the thumb on the body when rows overshoot.
  const float scrolled = std::clamp((body.y - first_top) / std::max(content - body.height, 1.0F), 0.0F, 1.0F);
  const float length = visible * body.height;
  return Rect{x, body.y + (body.height - length) * scrolled, width, length};
}

namespace {

void draw_close_button(Pixmap& target, const settings_layout::PageLayout& layout, const Rect& button, float scale,
                       const ToolWindowColors& palette) {
  // Ordinary pages get a glyph on a filled disc; the login sheet gets a bare cross, stroked by
  // hand below.
  if (!layout.login_sheet) {
    fill_rounded_rect(target, button, button.height / 2, field(palette));
    draw_caption_glyph(target, CaptionGlyph::Close, false, button, text(palette), scale);
    return;
  }
  const float cx = button.x + button.width / 2;
  const float cy = button.y + button.height / 2;
  const float k = px(4.5F, scale);
  PathBuilder cross;
  // Two separate subpaths, so the round caps apply to all four ends.
  cross.move_to(cx - k, cy - k);
  cross.line_to(cx + k, cy + k);
  cross.move_to(cx + k, cy - k);
  cross.line_to(cx - k, cy + k);
  const auto path = std::move(cross).finish();
  if (!path) return;
  Paint paint;
  paint.shader = secondary_text(palette);
  Stroke stroke;
  stroke.width = px(1.6F, scale);
  stroke.cap = LineCap::Round;
  stroke.join = LineJoin::Miter;
  stroke_path(target, *path, paint, stroke);
}

}  // namespace

void paint_page_chrome(Pixmap& target, FontStore& fonts, const settings_layout::PageLayout& layout, float scale,
                       const ToolWindowColors& palette) {
  const Rect& body = layout.body_rect;
  // fill_box widens a band thinner than a pixel, so an empty band is left out here.
  if (body.y > 0) fill_box(target, {body.x, 0, body.width, body.y}, window_background(palette));
  if (layout.sheet_rect) {
    const Rect& sheet = *layout.sheet_rect;
    const float below = body.y + body.height;
    // The part of the sheet below the body, where rows running past the body's end would otherwise
    // show.
    const float rest = sheet.y + sheet.height - below;
    if (rest > 0) fill_box(target, {sheet.x, below, sheet.width, rest}, window_background(palette));
  }
  // Drawn after the band, which would otherwise cover the title.
  for (const auto& run : layout.texts) {
    draw_text_at(target, fonts, run.text, run.x, run.y, run.size, text(palette), run.weight);
  }
  // The button takes its box from a row of the layout, so the index is checked against the
  // rectangles first.
  if (layout.close_row && *layout.close_row < layout.row_rects.size()) {
    draw_close_button(target, layout, layout.row_rects[*layout.close_row], scale, palette);
  }
  if (const auto thumb = scroll_thumb_rect(layout, scale)) {
    fill_rounded_rect(target, *thumb, thumb->width / 2, track(palette));
  }
}

}  // namespace tavn::settings_paint
