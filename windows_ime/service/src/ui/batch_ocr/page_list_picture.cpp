// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/page_list_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/path.h"
#include "gfx/picture_size.h"
#include "gfx/rect_fill.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_canvas.h"
#include "gfx/tool_window/tool_roles.h"
#include "ui/batch_ocr/page_list_metrics.h"
#include "ui/batch_ocr/page_list_painting.h"
#include "ui/batch_ocr/page_status_mark.h"

namespace tavn {
namespace {

// Paints the list in layers, each over the one before: the background, the rows in view, then the
// thumb. paint_page_list_picture works out the first visible row from the scroll and calls
// paint_row down the list until a row would start below it; paint_row does the same in small with
// its box, checkbox, number, label and status mark. RowCanvas carries what these helpers share and
// holds references to the pixmap, fonts and roles, so it must not outlive the call that made it.
struct RowCanvas {
  Pixmap& target;
  FontStore& fonts;
  const ToolRoles& roles;
  float s;
  float width;  // of the list
};

void paint_checkbox(const RowCanvas& c, float y, bool included) {
  const float s = c.s;
  // Ten DIP above and below the 18 DIP box centre it in the 38 DIP row box.
  const PixelBox box{8.0F * s, y + 10.0F * s, 18.0F * s, 18.0F * s};
  if (!included) {
    fill_tool_round_rect(c.target, box, 5.0F * s, c.roles.panel);
    stroke_round_rect_inset(c.target, box, 5.0F * s, c.roles.border, 1.0F * s);
    return;
  }
  fill_tool_round_rect(c.target, box, 5.0F * s, c.roles.accent);
  PathBuilder check;
  // The tick's points are measured from the list's left edge and the row's top, not from the box,
  // so moving the box means moving them too.
  check.move_to(13.0F * s, y + 19.5F * s);
  check.line_to(16.0F * s, y + 22.5F * s);
  check.line_to(21.5F * s, y + 16.0F * s);
  stroke_round_path(c.target, std::move(check), c.roles.on_accent, 1.8F * s);
}

// One line in the tall box, or the first line above and the rest run together below it.
void paint_label(const RowCanvas& c, float y, std::string_view label) {
  const float s = c.s;
  const float size = 12.0F * s;
  // The 98 DIP are 68 on the left for the checkbox and number, and 30 on the right for the status
  // mark, which reaches 27 DIP in from the edge.
  const float w = c.width - 98.0F * s;
  const std::vector<std::string> lines = wrap_page_label(c.fonts, label, size, w);
  if (lines.size() < 2) {
    paint_status_line(c.target, c.fonts, lines.front(), {68.0F * s, y + 2.0F * s, w, 34.0F * s}, size, c.roles.text,
                      false, 0.0F);
    return;
  }
  // Lines past the second are joined on without a separator, so paint_status_line gets the whole
  // remainder as one line.
  std::string rest;
  for (std::size_t i = 1; i < lines.size(); ++i) rest += lines[i];
  paint_status_line(c.target, c.fonts, lines.front(), {68.0F * s, y + 2.0F * s, w, 17.0F * s}, size, c.roles.text,
                    false, 0.0F);
  paint_status_line(c.target, c.fonts, rest, {68.0F * s, y + 19.0F * s, w, 17.0F * s}, size, c.roles.text, false,
                    0.0F);
}

void paint_row(const RowCanvas& c, const BatchOcrWindow& window, std::size_t index, float y, bool focused) {
  const float s = c.s;
  const BatchOcrViewRow& row = window.view.rows[index];
  const PixelBox box{0.0F, y, c.width, kPageRowBoxDip * s};
  // An empty selection compares unequal to every index, so no row is then highlighted; hover_row
  // below works the same way.
  const bool selected = window.selection == index;
  if (selected || window.hover_row == index) fill_tool_round_rect(c.target, box, 7.0F * s, c.roles.panel);
  if (selected && focused) stroke_round_rect_inset(c.target, box, 7.0F * s, c.roles.accent, 1.3F * s);
  paint_checkbox(c, y, row.included);
  paint_status_line(c.target, c.fonts, std::to_string(index + 1), {34.0F * s, y, 26.0F * s, 38.0F * s}, 11.0F * s,
                    c.roles.text_muted, false, 0.5F);
  paint_label(c, y, row.label);
  paint_page_status_mark(c.target, row.state_key, c.width - 20.0F * s, y + 19.0F * s, s, c.roles);
}

}  // namespace

std::optional<Pixmap> paint_page_list_picture(const BatchOcrWindow& window, const ToolWindowColors& colors,
                                              FontStore& fonts, bool focused) {
  const PageListMetrics m = page_list_metrics(window);
  // A list squeezed to no width shows nothing; a height below one pixel still gets its row.
  if (saturating_side(m.width) == 0) return std::nullopt;
  const std::optional<PictureSize> size = picture_size_at_least_one(m.width, m.height);
  if (!size) return std::nullopt;
  std::optional<Pixmap> picture = Pixmap::create(size->width, size->height);
  if (!picture) return std::nullopt;
  const ToolRoles roles = tool_roles(colors);
  fill_rect_path(*picture, 0, 0, static_cast<float>(size->width), static_cast<float>(size->height), roles.window);

  const RowCanvas canvas{*picture, fonts, roles, m.s, m.width};
  const std::size_t count = window.view.rows.size();
  const float scroll = window.list_scroll > 0.0F ? window.list_scroll : 0.0F;  // NaN and below 0 read as the top
  const float first = std::floor(scroll / m.pitch);
  // Capping at the row count while still a float keeps a scroll far past the end out of the cast,
  // and the loop then paints nothing. With a 42 px pitch, a scroll of 100 starts at row 2, painted
  // at y = 84 - 100 = -16, so its top is cut off.
  for (auto index = static_cast<std::size_t>(std::min(first, static_cast<float>(count))); index < count; ++index) {
    const float y = static_cast<float>(index) * m.pitch - scroll;
    // Rows only go further down from here, so the work follows the visible rows and not the size
    // of the batch.
    if (y >= m.height) break;
    paint_row(canvas, window, index, y, focused);
  }
  // The scrollbar's geometry means something only in this case. The 2 DIP radius is half the
  // thumb's width, which rounds its ends fully.
  if (m.content > m.height) {
    fill_tool_round_rect(*picture, page_list_scrollbar(window).thumb, 2.0F * m.s, roles.text_muted);
  }
  return picture;
}

}  // namespace tavn
