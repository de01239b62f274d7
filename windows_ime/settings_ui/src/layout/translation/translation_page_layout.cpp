// SPDX-License-Identifier: Apache-2.0
// The translate page as one card: every row's entries made empty first, then each piece placed
// below the one before it, the card closed below the lowest and the recents column beside them.
#include "layout/translation/translation_page_layout.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "layout/dip.h"
#include "layout/translation/translation_page_parts.h"

namespace tavn::settings_layout {
namespace translation {

CardColumns card_columns(ContentColumn column, float top, float scale) {
  CardColumns card;
  card.scale = scale;
  card.top = top;
  card.column = column;
  const float inset = px(16, scale);
  card.inner_x = column.x + inset;
  card.inner_width = column.width - 2 * inset;
  card.recents_width = std::min(px(200, scale), 0.34F * column.width);
  card.recents_x = column.x + column.width - card.recents_width;
  card.main_x = column.x + inset;
  // A column of 700 with insets of 16 and recents of 200 leaves 700 - 200 - 32 = 468. In a very
  // narrow column the minimum of px(84) holds instead.
  card.main_width = std::max(column.width - card.recents_width - 2 * inset, px(84, scale));
  card.selector_width = std::min(px(136, scale), std::max(px(80, scale), 0.19F * card.inner_width));
  // A fixed distance from the top, whatever the rows hold: the input and result sizes are reckoned
  // from it, and the card never ends above it.
  card.column_bottom = top + px(477, scale);
  return card;
}

// The index of the first row with the id. The place functions take an empty answer to mean that
// the piece is not on this page and leave it out.
std::optional<std::uint64_t> row_with_id(const settings_model::SettingsPage& page, std::string_view id) {
  const auto found = std::ranges::find(page.rows, id, &settings_model::PageRow::id);
  if (found == page.rows.end()) return std::nullopt;
  return static_cast<std::uint64_t>(found - page.rows.begin());
}

std::optional<std::uint64_t> button_with_action(const settings_model::SettingsPage& page,
                                                settings_model::RowActionKind kind) {
  for (std::uint64_t i = 0; i < page.rows.size(); ++i) {
    const auto* button = std::get_if<settings_model::row_kind::Button>(&page.rows[i].kind);
    if (button != nullptr && button->action.kind() == kind) return i;
  }
  return std::nullopt;
}

// Writes row_rects by index without growing it, so the vector must already have an entry for the
// row. A later call for the same row replaces the rect but adds a second item.
void place_hit_row(PageLayout& layout, std::uint64_t row, HitKind kind, const Rect& rect) {
  layout.items.push_back({kind, row, 0, rect});
  layout.row_rects[row] = rect;
}

}  // namespace translation

void layout_translation_page(PageLayout& layout, const settings_model::SettingsPage& page, float scroll, float scale,
                             FontStore& fonts, float top) {
  const std::size_t rows = page.rows.size();
  // Read before the card is pushed, so it is the index the card will get; every row then belongs
  // to that one group.
  const auto card_index = static_cast<std::int64_t>(layout.group_rects.size());
  // These vectors must have one entry per row before any piece is placed, because the place
  // functions index them directly. Rows that are not placed keep these empty entries.
  layout.row_rects.assign(rows, Rect{});
  layout.tip_icons.assign(rows, std::nullopt);
  layout.row_labels.assign(rows, TextLines{});
  layout.row_details.assign(rows, TextLines{});
  layout.row_blocks.assign(rows, std::nullopt);
  layout.row_groups.assign(rows, card_index);

  const translation::CardColumns card = translation::card_columns(content_column(layout.body_rect, scale), top, scale);
  // Each call answers the y at which the next one starts, so the order of the four is the order
  // down the page.
  const float main_top = translation::place_mode_and_languages(layout, page, card, fonts);
  const float input_top = translation::place_toolbar(layout, page, card, main_top, fonts);
  const float result_top = translation::place_input(layout, page, card, input_top, fonts);
  const float lowest = translation::place_result(layout, page, card, result_top, fonts);

  const float card_bottom = std::max(lowest + px(16, scale), card.column_bottom);
  layout.group_rects.push_back({card.column.x, top, card.column.width, card_bottom - top});
  // Scroll is added back to the on-screen bottom, so the height stays the same while the page
  // scrolls, provided top already has it taken off. With scroll 50, card_bottom 600 and a body at
  // 100, that is 28 + 50 + 500 = 578.
  layout.content_height = px(28, scale) + scroll + card_bottom - layout.body_rect.y;
  // Comes last because the recents column needs the card's final bottom, which a long translation
  // can push down.
  translation::place_recents(layout, page, card, main_top, card_bottom, fonts);
}

}  // namespace tavn::settings_layout
