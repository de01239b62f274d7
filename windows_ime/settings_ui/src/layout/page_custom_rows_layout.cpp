// SPDX-License-Identifier: Apache-2.0
// The column and the rows with fixed ids that take a place of their own: the offline status
// button on the title line, a sheet's close button and the about page's version header.
#include <algorithm>
#include <utility>

#include "layout/dip.h"
#include "layout/page_body_parts.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout {

// The column is at most 700 wide and otherwise leaves a margin of 30 on each side: at scale 1 a
// body 900 wide gives 700 at offset 100, and one 500 wide gives 440 at offset 30. Both floors of 1
// keep the width positive when the body has collapsed.
ContentColumn content_column(const Rect& body, float scale) {
  const float body_width = std::max(body.width, 1.0F);
  const float width = std::max(std::min(px(700, scale), body_width - 2 * px(30, scale)), 1.0F);
  // Only the offset inside the body is rounded; body.x is added afterwards and keeps its own
  // fraction.
  return {nearest((body_width - width) / 2) + body.x, width};
}

float ink_centred_baseline(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float centre_y) {
  const InkSpan ink = ink_extent(fonts, text, size, weight);
  // The ink span is relative to the baseline, so subtracting its middle from centre_y gives the
  // baseline: ink from -9 to 1 has its middle at -4, and the baseline lands 4 below the centre.
  return centre_y - (ink.top + ink.bottom) / 2;
}

// One push to each of the six per-row lists keeps them the same length. Call it exactly once per
// row and in row order, or later row indices point at the wrong entries; -1 marks a row outside
// any card.
void append_own_row(PageLayout& layout, const Rect& rect, std::optional<Rect> tip_icon, TextLines labels) {
  layout.row_rects.push_back(rect);
  layout.tip_icons.push_back(tip_icon);
  layout.row_labels.push_back(std::move(labels));
  layout.row_details.emplace_back();
  layout.row_blocks.emplace_back();
  layout.row_groups.push_back(-1);
}

// A false answer leaves the layout untouched, so the row still needs its entries from elsewhere.
// After true the row is already appended and must not be appended again.
bool place_on_title_line(PageLayout& layout, std::uint64_t row_index, const settings_model::PageRow& row,
                         std::string_view page_title, float title_top, ContentColumn column, float scale,
                         FontStore& fonts) {
  // A vertical Mongolian label cannot sit on a horizontal title line.
  if (has_mongolian_letters(row.label)) return false;
  const float button_width = text_width(fonts, row.label, px(12, scale), 0) + px(18, scale);
  const float x = column.x + column.width - button_width;
  const float title_end = text_width(fonts, page_title, px(22, scale), 2) + column.x;
  // The gap must be more than 12: with the column at 30, 700 wide, and a button of 80, the button
  // starts at 650 and the title has to end before 638.
  if (!(x > title_end + px(12, scale))) return false;
  // The button is 22 high and centred in a title line of 26, so it starts 2 below title_top at
  // scale 1.
  const Rect rect{x, title_top + (px(26, scale) - px(22, scale)) / 2, button_width, px(22, scale)};
  layout.title_action_row = row_index;
  layout.items.push_back({HitKind::SideButtonHit, row_index, 0, rect});
  append_own_row(layout, rect);
  return true;
}

// Placed from the panel's own corner, 16 in from the right and 14 down: a sheet at x 100 and 400
// wide puts the 28 wide button at 456.
void place_sheet_close(PageLayout& layout, std::uint64_t row_index, const Rect& sheet, float scale) {
  const float side = px(28, scale);
  const Rect rect{sheet.x + sheet.width - px(16, scale) - side, sheet.y + px(14, scale), side, side};
  layout.close_row = row_index;
  layout.items.push_back({HitKind::ButtonHit, row_index, 0, rect});
  append_own_row(layout, rect);
}

float layout_about_header(PageLayout& layout, const settings_model::PageRow& row, float y, ContentColumn column,
                          float scale, FontStore& fonts) {
  const float height = px(139, scale);
  // The width is measured with the same size and weight the run stores, otherwise the line would
  // be drawn off centre. Nothing is shortened: a text wider than the column sticks out equally on
  // both sides.
  auto centred_line = [&](const std::string& text, float size, std::uint8_t weight, std::uint8_t muted, float centre) {
    const float width = text_width(fonts, text, size, weight);
    return TextRun{text,
                   column.x + (column.width - width) / 2,
                   ink_centred_baseline(fonts, text, size, weight, centre),
                   size,
                   muted,
                   weight};
  };
  TextLines labels;
  labels.push_back(centred_line(row.label, px(17, scale), 1, 0, y + px(96, scale)));
  labels.push_back(centred_line(row.sub, px(12, scale), 0, 1, y + px(119, scale)));
  append_own_row(layout, {column.x, y, column.width, height}, std::nullopt, std::move(labels));
  // The gap of 12 belongs to the returned y only, not to the row's rectangle.
  return y + height + px(12, scale);
}

}  // namespace tavn::settings_layout
