// SPDX-License-Identifier: Apache-2.0
// The page part of a frame, top to bottom: the title, the sync page's banner, then every row,
// ordinary rows grouped into cards, and the scroll extent below the last one.
#include "layout/page_body_layout.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "layout/dip.h"
#include "layout/page_body_parts.h"
#include "layout/row_layout.h"
#include "layout/text_fitting.h"
#include "layout/translation/translation_page_layout.h"

namespace tavn::settings_layout {
namespace {

using settings_model::PageRow;
using settings_model::RowKindId;

bool is_radio_list(const PageRow& row) { return settings_model::kind_id(row.kind) == RowKindId::RadioList; }

// The card backgrounds behind runs of ordinary rows. A radio list always has a card of its own,
// and a row marked as a group start begins a new one.
class CardRun {
 public:
  CardRun(PageLayout& layout, ContentColumn column, float gap) : layout_(layout), column_(column), gap_(gap) {}

  // The index in group_rects the row's card will have; opens a card at y when the row needs one.
  std::int64_t join(const PageRow& row, float& y) {
    if (open_ && (last_was_radio_list_ || is_radio_list(row) || row.group_start)) close(y);
    if (!open_) {
      open_ = true;
      top_ = y;
    }
    last_was_radio_list_ = is_radio_list(row);
    return static_cast<std::int64_t>(layout_.group_rects.size());
  }

  // The gap follows every card but the last one of the page.
  void close(float& y, bool with_gap = true) {
    if (!open_) return;
    layout_.group_rects.push_back({column_.x, top_, column_.width, y - top_});
    if (with_gap) y += gap_;
    open_ = false;
    last_was_radio_list_ = false;
  }

 private:
  PageLayout& layout_;
  ContentColumn column_;
  float gap_;
  bool open_ = false;
  bool last_was_radio_list_ = false;
  float top_ = 0.0F;
};

// Answers the y below the title and its gap.
float lay_out_title(PageLayout& layout, const std::string& title, float top, float wrap_width, ContentColumn column,
                    float scale, FontStore& fonts) {
  const float size = px(22, scale);
  const float pitch = px(26, scale);
  float y = top;
  for (std::string& line : wrap_words(fonts, title, wrap_width, size, 2)) {
    layout.texts.push_back({std::move(line), column.x, y + nearest(0.8F * pitch), size, 0, 2});
    y += pitch;
  }
  return y + px(18, scale);
}

float lay_out_rows(PageLayout& layout, const settings_model::SettingsPage& page, float y, float title_top,
                   ContentColumn column, float scale, FontStore& fonts) {
  const bool in_sheet = layout.sheet_rect.has_value();
  const float card_inset = px(16, scale);
  const float inner_x = column.x + card_inset;
  const float inner_width = std::max(column.width - 2 * card_inset, 1.0F);
  CardRun cards(layout, column, px(12, scale));
  for (std::uint64_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& row = page.rows[i];
    // Rows with fixed ids first; they leave an open card open for the rows after them.
    if (row.id == "offline.status.ready" && !in_sheet &&
        place_on_title_line(layout, i, row, page.title, title_top, column, scale, fonts)) {
      continue;
    }
    if (row.id == "sheet.close" && in_sheet) {
      place_sheet_close(layout, i, *layout.sheet_rect, scale);
      continue;
    }
    if (row.id == "about.version") {
      y = layout_about_header(layout, row, y, column, scale, fonts);
      continue;
    }
    switch (settings_model::kind_id(row.kind)) {
      case RowKindId::Heading:
        cards.close(y);
        y = layout_heading(layout, row, y, column, scale, fonts);
        break;
      case RowKindId::ButtonBar:
        cards.close(y);
        y = layout_button_bar(layout, i, row, y, column, scale, fonts);
        break;
      case RowKindId::Tabs:
        cards.close(y);
        y = layout_tabs(layout, i, row, y, column, scale, fonts);
        break;
      default:
        layout.row_groups.push_back(cards.join(row, y));
        y = layout_row(layout, i, row, y, column.x, column.width, inner_x, inner_width, scale, fonts);
        break;
    }
  }
  cards.close(y, false);
  return y;
}

}  // namespace

void layout_page_content(PageLayout& layout, const settings_model::SettingsPage& page, float scroll, float scale,
                         FontStore& fonts) {
  const ContentColumn column = content_column(layout.body_rect, scale);
  const std::optional<Rect> sheet = layout.sheet_rect;
  // A sheet's title leaves room for the close button at its right.
  const float title_top = sheet ? sheet->y + px(16, scale) : px(24, scale) - scroll;
  const float wrap_width = sheet ? column.width - px(36, scale) : column.width;
  float y = title_top;
  if (page.id == "about") {
    // The about page opens with its own header instead of a title.
    y = layout.body_rect.y + px(16, scale) - scroll;
  } else {
    y = lay_out_title(layout, page.title, title_top, wrap_width, column, scale, fonts);
  }
  if (page.id == "translate" && !sheet) {
    // One card of its own with a recents column that scrolls by itself.
    layout_translation_page(layout, page, scroll, scale, fonts, y);
    return;
  }
  if (sheet) {
    // The sheet's rows scroll below its title, which stays put.
    layout.body_rect.y = y;
    layout.body_rect.height = std::max(sheet->y + sheet->height - y - px(12, scale), 1.0F);
    y -= scroll;
  }
  if (page.id == "sync" && !page.rows.empty() && page.rows.front().id != "sync.offline") {
    layout.banner_rect = Rect{column.x, y, column.width, px(90, scale)};
    y += px(90, scale) + px(12, scale);
  }
  y = lay_out_rows(layout, page, y, title_top, column, scale, fonts);
  layout.content_height = scroll + y + px(28, scale) - layout.body_rect.y;
}

}  // namespace tavn::settings_layout
