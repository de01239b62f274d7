// SPDX-License-Identifier: Apache-2.0
// The recents column of the translate page: its header with the clear button, the list of recent
// translations that scrolls inside the column, and moving that list without a new layout.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "layout/translation/translation_page_layout.h"
#include "layout/translation/translation_page_parts.h"
#include "model/data_text.h"

namespace tavn::settings_layout {
namespace translation {
namespace {

using settings_model::PageRow;
using settings_model::RowActionKind;
using settings_model::SettingsPage;

// Answers the clear button's width, 0 without one; the rows placed are added to header_rows.
float place_recents_header(PageLayout& layout, const SettingsPage& page, const CardColumns& card, float top,
                           FontStore& fonts, std::vector<std::uint64_t>& header_rows) {
  const float scale = card.scale;
  const float gap = px(6, scale);
  // The list's top in place_recents repeats this 24 and the gap above it, so a change to the
  // header's height has to be made in both places.
  const float header_height = px(24, scale);
  float clear_width = 0.0F;
  if (auto clear = row_with_id(page, "tr.clear_recent")) {
    const float label = text_width(fonts, page.rows[*clear].label, px(11, scale), 0);
    // The label's width plus 8 on each side, rounded up, but at most 45% of the column so that the
    // header keeps some room. With a label of 30.4 at scale 1 that is 47, while a column 100 wide
    // caps it at 45.
    clear_width = std::min(std::ceil(label + 2 * px(8, scale)), 0.45F * card.recents_width);
    const Rect rect{card.recents_x + card.recents_width - gap - clear_width, top + gap, clear_width, header_height};
    place_hit_row(layout, *clear, HitKind::ButtonHit, rect);
    header_rows.push_back(*clear);
  }
  const std::optional<std::uint64_t> header = row_with_id(page, "tr.recent");
  if (!header) return clear_width;
  const PageRow& row = page.rows[*header];
  // Three gaps go: left of the header, between it and the button, and right of the button. With a
  // column of 240, a button of 47 and gaps of 6, the header runs from 6 to 181 and the button
  // starts at 187. Without a button the width loses the same three gaps.
  const Rect rect{card.recents_x + gap, top + gap, card.recents_width - clear_width - 3 * gap, header_height};
  const float size = px(12, scale);
  // Room for the tip icon and its gap is taken off even when the row has no tip. The floor keeps
  // the width positive in a very narrow column.
  const float room = std::max(rect.width - px(20, scale) - gap, px(12, scale));
  std::string label = ellipsize_text(fonts, row.label, room, size, 1);
  const float centre = rect.y + rect.height / 2;
  const float baseline = ink_centred_baseline(fonts, label, size, 1, centre);
  if (!row.tip.empty()) {
    const float side = px(20, scale);
    // Measured on the shortened label, so the icon follows the text that is drawn and not the
    // header's edge. This has to come before the label is moved into row_labels below.
    const float label_end = rect.x + text_width(fonts, label, size, 1);
    layout.tip_icons[*header] = Rect{label_end + gap, centre - side / 2, side, side};
  }
  header_rows.push_back(*header);
  layout.row_rects[*header] = rect;
  layout.row_labels[*header].push_back({std::move(label), rect.x, baseline, size, 1, 1});
  return clear_width;
}

// The placeholder of an empty list is known by its id, since it need not carry an action.
bool is_recent_entry(const PageRow& row) {
  return (row.action && row.action->kind() == RowActionKind::OpenRecentTranslation) || row.id == "tr.recent_empty";
}

float entry_height(const PageRow& row, float scale) {
  if (row.sub.empty()) return px(36, scale);
  // A vertical script needs the height for its columns.
  const bool mongolian = has_mongolian_letters(row.label) || has_mongolian_letters(row.sub);
  return px(mongolian ? 80.0F : 50.0F, scale);
}

// The source text and its translation, each on one shortened line; a vertical script's entry is
// drawn by the painter from the row itself.
TextLines entry_lines(const PageRow& row, const Rect& rect, const CardColumns& card, FontStore& fonts) {
  TextLines lines;
  if (has_mongolian_letters(row.label) || has_mongolian_letters(row.sub)) return lines;
  const float scale = card.scale;
  const float size = px(12, scale);
  // One gap on each side insets the entry's rect and a second one insets the text within it,
  // matching the x given to the lines below.
  const float room = card.recents_width - 4 * px(6, scale);
  const std::string* texts[] = {&row.label, &row.sub};
  for (int i = 0; i < 2; ++i) {
    std::string line = ellipsize_text(fonts, settings_model::single_line_text(*texts[i]), room, size, 0);
    if (line.empty()) continue;
    // The two lines sit in boxes 21 high that start 3 and 24 below the entry's top. At scale 1
    // their centres are 13.5 and 34.5, which fits the two-line height of 50. An entry without a
    // translation keeps its single line in the first box.
    const float centre = rect.y + nearest(static_cast<float>(21 * i + 3) * scale) + px(21, scale) / 2;
    const float baseline = ink_centred_baseline(fonts, line, size, 0, centre);
    lines.push_back(
        {std::move(line), card.recents_x + 2 * px(6, scale), baseline, size, static_cast<std::uint8_t>(i), 0});
  }
  return lines;
}

}  // namespace

// Places the entries as if scrolled to the top, running on below the viewport when they don't fit;
// clamp_translation_scroll shifts them afterwards. It reads layout.body_rect, so that has to be
// set before the call.
void place_recents(PageLayout& layout, const SettingsPage& page, const CardColumns& card, float main_top,
                   float card_bottom, FontStore& fonts) {
  const float scale = card.scale;
  const float gap = px(6, scale);
  const Rect& body = layout.body_rect;
  // The column stays at the body's top while the page scrolls under it.
  const float top = std::max(main_top, body.y);
  // With main_top 200, a body from 100 to 700 and card_bottom 900, the column starts at 200 and
  // shows 500. A card whose bottom has scrolled above the column's top gives 0 instead of a
  // negative height.
  const float visible = std::max(std::min(card_bottom, body.bottom()) - top, 0.0F);
  RecentsLayout recents;
  place_recents_header(layout, page, card, top, fonts, recents.header_rows);

  const float list_top = top + gap + px(24, scale) + gap;
  const float list_height = std::max(top + visible - list_top, 0.0F);
  float y = list_top;
  for (std::uint64_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& row = page.rows[i];
    // Entries keep the model's order, and other rows between them take no height because y
    // advances only below.
    if (!is_recent_entry(row)) continue;
    const Rect rect{card.recents_x + gap, y, card.recents_width - 2 * gap, entry_height(row, scale)};
    layout.row_rects[i] = rect;
    layout.row_labels[i] = entry_lines(row, rect, card, fonts);
    // The placeholder is drawn but gets no hit item, even if it has an action.
    if (row.action && row.id != "tr.recent_empty") layout.items.push_back({HitKind::RowHit, i, 0, rect});
    recents.rows.push_back(i);
    y = rect.bottom();
  }
  recents.side_panel = {card.recents_x, top, card.recents_width, visible};
  recents.viewport = {card.recents_x, list_top, card.recents_width, list_height};
  recents.divider_y = main_top;
  recents.card_bottom = card_bottom;
  // How far the last entry ends below the viewport. Twelve entries of 50 starting at 236 end at
  // 836, so a viewport ending at 700 gives a range of 136; a list that fits gives 0.
  recents.scroll_range = std::max(0.0F, y - (list_top + list_height));
  recents.scroll_offset = 0.0F;
  layout.inner_scroll = std::move(recents);
}

}  // namespace translation

// Moves the entries by the difference from the offset already applied, so repeated calls do not
// add up. With a range of 136, a wanted 200 from offset 0 moves them up by 136, and a wanted 36
// after that moves them down by 100.
void clamp_translation_scroll(PageLayout& layout, float wanted) {
  if (!layout.inner_scroll) return;
  RecentsLayout& recents = *layout.inner_scroll;
  // Written so that a wanted offset that is not a number lands at 0.
  const float at_least_zero = wanted > 0.0F ? wanted : 0.0F;
  const float offset = at_least_zero < recents.scroll_range ? at_least_zero : recents.scroll_range;
  const float delta = recents.scroll_offset - offset;
  recents.scroll_offset = offset;
  if (delta == 0.0F) return;
  // Header rows are kept in a separate list, so the title, its tip icon and the clear button stay
  // where they are. Each entry is in rows once, which makes it move once.
  for (const std::uint64_t row : recents.rows) {
    if (row < layout.row_rects.size()) layout.row_rects[row].y += delta;
    if (row >= layout.row_labels.size()) continue;
    for (TextRun& line : layout.row_labels[row]) line.y += delta;
  }
  for (HitItem& item : layout.items) {
    // Hit rects have to move with the drawn rows or clicks would land on the wrong entry. Row hits
    // outside the recents list are left alone.
    if (item.kind == HitKind::RowHit && std::ranges::find(recents.rows, item.row) != recents.rows.end()) {
      item.rect.y += delta;
    }
  }
}

}  // namespace tavn::settings_layout
