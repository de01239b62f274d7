// SPDX-License-Identifier: Apache-2.0
#include "paint/translation/translation_page_painter.h"

#include <algorithm>
#include <cmath>

#include "paint/control_shapes.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/translation/translation_parts.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::RecentsLayout;
using settings_layout::Rect;

// Paints the translate page from back to front: card, divider and side panel, then the rows, the
// recents' thumb and finally the page chrome. paint_translation_page drives this and does nothing
// at all when the layout has no inner scroll area. paint_rows first gathers each row's hit items
// and panels, then drops the rows out of view and hands the rest to the painters of tips, lines,
// captions and controls. The recent entries are tested against their own viewport, the other rows
// against the page body. recents_thumb_rect and preview_image_box are pure geometry and draw
// nothing.
void paint_divider(const FrameInputs& frame, const Rect& page_card, const RecentsLayout& recents) {
  // A divider above the body's top has been scrolled away with the page.
  if (recents.divider_y < frame.layout.body_rect.y) return;
  fill_box(frame.target, {page_card.x, recents.divider_y, page_card.width, 1.0F}, divider(frame.colours));
}

// Only the corner that meets the card's rounded corner stays rounded, so the panel reads as part
// of the card rather than a card of its own.
void paint_side_panel(const FrameInputs& frame, const Rect& page_card, const Rect& panel) {
  if (!(panel.height > 0.0F)) return;
  report_paint_call("translation_side_panel", panel);
  const Color& colour = navigation(frame.colours);
  // Half a pixel of tolerance, since both bottoms are computed floats and may differ slightly
  // though they coincide on screen.
  if (std::abs(panel.bottom() - page_card.bottom()) <= 0.5F) {
    const float radius = frame.s(10);
    // All four corners are rounded first, then three are squared again. With radius 10 and a panel
    // 300 tall, the next box covers the top 290, and the strip covers the 10 pixels along the
    // inner side. What stays round is the bottom right corner, or the bottom left in a
    // right-to-left layout. The radius has to match the card's own.
    fill_rounded_rect(frame.target, panel, radius, colour);
    fill_box(frame.target, {panel.x, panel.y, panel.width, std::max(panel.height - radius, 0.0F)}, colour);
    const float strip = std::min(radius, panel.width);
    const float strip_x = frame.rtl() ? panel.right() - strip : panel.x;
    fill_box(frame.target, {strip_x, panel.y, strip, panel.height}, colour);
  } else {
    fill_box(frame.target, panel, colour);
  }
  // One device pixel at any scale, on the side that faces the rest of the card.
  const Rect edge{frame.rtl() ? panel.right() - 1.0F : panel.x, panel.y, 1.0F, panel.height};
  report_paint_call("translation_side_edge", edge);
  fill_box(frame.target, edge, divider(frame.colours));
}

bool is_region_row(const RecentsLayout& recents, std::size_t row) {
  return std::ranges::find(recents.rows, static_cast<std::uint64_t>(row)) != recents.rows.end();
}

// Rectangles that merely share an edge do not count as intersecting.
bool intersects(const Rect& a, const Rect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// The result row's rectangle is only its heading strip; its block hangs below it, and a long one
// still shows when the strip has scrolled away.
Rect painted_extent(const settings_layout::PageLayout& layout, const TranslationRow& row) {
  // A row without a text block occupies just its box.
  if (row.index >= layout.row_blocks.size() || !layout.row_blocks[row.index]) return row.box;
  const float block_bottom = row.box.bottom() + layout.row_blocks[row.index]->height;
  // A strip at y 100, 30 high, with a block of 200 gives a height of 230.
  return {row.box.x, row.box.y, row.box.width, std::max(row.box.height, block_bottom - row.box.y)};
}

bool inside_vertically(const Rect& box, const Rect& viewport) {
  return box.y >= viewport.y && box.bottom() <= viewport.bottom();
}

void paint_row_tip(const FrameInputs& frame, std::size_t row) {
  const auto& tips = frame.layout.tip_icons;
  if (row >= tips.size() || !tips[row] || !intersects(*tips[row], frame.layout.body_rect)) return;
  report_paint_call("draw_shape", *tips[row], false, {}, 0.0F, secondary_text(frame.colours));
  draw_shape(frame.target, *tips[row], secondary_text(frame.colours), frame.scale);
}

// The row's own lines (the recents header, an entry's source and translation); an entry the
// layout gave none stands in the script that needs its caption drawn here.
void paint_row_lines(const FrameInputs& frame, const TranslationRow& row) {
  // Indexed without a check: paint_rows passes only rows below the size of row_labels.
  for (const settings_layout::TextRun& run : frame.layout.row_labels[row.index]) {
    draw_run(frame, run, run.muted != 0 ? secondary_text(frame.colours) : text(frame.colours));
  }
}

void paint_rows(const FrameInputs& frame, const PageInputs& page, const RecentsLayout& recents,
                const Pixmap* preview_image) {
  const settings_layout::PageLayout& layout = frame.layout;
  // The shortest of the three lists sets the limit, so each index below it is valid in all of
  // them.
  const std::size_t rows = std::min({page.rows.size(), layout.row_rects.size(), layout.row_labels.size()});
  std::vector<TranslationRow> placed;
  placed.reserve(rows);
  // Each entry refers to the page's row and later points into the layout's items and panels, so
  // the list must not outlive this call's inputs.
  for (std::size_t i = 0; i < rows; ++i) placed.push_back({i, page.rows[i], layout.row_rects[i], {}, {}});
  for (const HitItem& item : layout.items) {
    if (item.row >= rows) continue;
    TranslationRow& row = placed[item.row];
    row.items.push_back(&item);
    // The field's rectangle replaces the row's own, and both the visibility test and the control's
    // painting then use it. With several such items the last one wins.
    if (item.kind == HitKind::FieldHit) row.box = item.rect;
  }
  for (const settings_layout::RowPanel& panel : layout.panels) {
    if (panel.row < rows) placed[panel.row].panels.push_back(&panel.rect);
  }
  for (const TranslationRow& row : placed) {
    const bool region = is_region_row(recents, row.index);
    // A half-visible entry would be cut by the column's header; it is left out whole instead.
    if (region ? !inside_vertically(row.box, recents.viewport)
               : !intersects(painted_extent(layout, row), layout.body_rect)) {
      continue;
    }
    paint_row_tip(frame, row.index);
    paint_row_lines(frame, row);
    // Entries that have lines of their own were just drawn by paint_row_lines; a caption as well
    // would print the text twice.
    if (region && layout.row_labels[row.index].empty()) paint_recent_caption(frame, row);
    paint_translation_control(frame, page, row, preview_image);
  }
}

void paint_thumb(const FrameInputs& frame, const RecentsLayout& recents) {
  const auto thumb = recents_thumb_rect(recents, frame.scale, frame.rtl());
  if (!thumb) return;
  report_paint_call("translation_scroll_thumb", *thumb);
  fill_rounded_rect(frame.target, *thumb, thumb->width / 2, track(frame.colours));
}

}  // namespace

std::optional<Rect> recents_thumb_rect(const RecentsLayout& recents, float scale, bool rtl) {
  const Rect& viewport = recents.viewport;
  const float h = viewport.height;
  const float m = recents.scroll_range;
  if (!(h > 0.0F) || !(m > 0.0F)) return std::nullopt;
  // The viewport's share of the content, applied to the viewport: height 200 with a scroll range
  // of 300 gives 200 * 200 / 500 = 80. The minimum of 12 units keeps a long list's thumb visible,
  // and the cap at h keeps it inside a very low viewport.
  const float length = std::min(std::max(h * h / (h + m), settings_layout::px(12, scale)), h);
  const float width = settings_layout::px(3, scale);
  const float margin = settings_layout::px(2, scale);
  const float x = rtl ? viewport.x + margin : viewport.right() - margin - width;
  // An offset outside the range would push the thumb out of the viewport. At 150 of 300, a thumb
  // of 80 in a height of 200 starts 60 down.
  const float offset = std::clamp(recents.scroll_offset, 0.0F, m);
  return Rect{x, viewport.y + (h - length) * offset / m, width, length};
}

Rect preview_image_box(const Rect& well, float image_width, float image_height) {
  // A picture without area gets an empty box at the well's centre, which also avoids dividing by
  // zero below.
  if (!(image_width > 0.0F) || !(image_height > 0.0F)) return {well.x + well.width / 2, well.y + well.height / 2, 0, 0};
  // The tighter side decides: a 600 by 200 picture in a 300 by 200 well gets 0.5 and lands as 300
  // by 100, 50 below the well's top. Small pictures are enlarged by the same rule.
  const float k = std::min(well.width / image_width, well.height / image_height);
  const float width = image_width * k;
  const float height = image_height * k;
  return {well.x + (well.width - width) / 2, well.y + (well.height - height) / 2, width, height};
}

void paint_translation_page(const FrameInputs& frame, const PageInputs& page, const Pixmap* preview_image) {
  const settings_layout::PageLayout& layout = frame.layout;
  if (!layout.inner_scroll) return;
  const RecentsLayout& recents = *layout.inner_scroll;
  if (!layout.group_rects.empty()) {
    const Rect& page_card = layout.group_rects.front();
    fill_rounded_rect(frame.target, page_card, frame.s(10), card(frame.colours));
    paint_divider(frame, page_card, recents);
    paint_side_panel(frame, page_card, recents.side_panel);
  }
  paint_rows(frame, page, recents, preview_image);
  paint_thumb(frame, recents);
  report_paint_call("paint_page_chrome", layout.body_rect);
  // Has to follow the rows: those outside the recents are painted whole even when only part of
  // them lies in the body.
  paint_page_chrome(frame.target, frame.fonts, layout, frame.scale, frame.colours);
}

}  // namespace tavn::settings_paint
