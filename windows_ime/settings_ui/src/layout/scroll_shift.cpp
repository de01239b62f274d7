// SPDX-License-Identifier: Apache-2.0
// A scroll-only relayout: every entry of the page moves by the offset's difference, except what
// stays put, and the translate page's recents column is placed again from where the page moved to.
#include "layout/scroll_shift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/frame_layout.h"

namespace tavn::settings_layout {
namespace {

bool usable_offset(float offset) { return std::isfinite(offset) && offset >= 0.0F; }

// How far each row's entries move: the page's move, none for a sheet's close button; the
// recents column's rows are placed by place_recents_again instead.
std::vector<float> row_moves(const PageLayout& layout, float move) {
  std::vector<float> moves(layout.row_rects.size(), move);
  if (layout.sheet_rect && layout.close_row && *layout.close_row < moves.size()) moves[*layout.close_row] = 0.0F;
  if (layout.inner_scroll) {
    for (const std::uint64_t row : layout.inner_scroll->rows) {
      if (row < moves.size()) moves[row] = 0.0F;
    }
    for (const std::uint64_t row : layout.inner_scroll->header_rows) {
      if (row < moves.size()) moves[row] = 0.0F;
    }
  }
  return moves;
}

float move_of(const std::vector<float>& moves, std::uint64_t row, float otherwise) {
  return row < moves.size() ? moves[row] : otherwise;
}

void move_runs(TextLines& runs, float dy) {
  for (TextRun& run : runs) run.y += dy;
}

void move_rows(PageLayout& layout, const std::vector<float>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const float dy = moves[i];
    if (dy == 0.0F) continue;
    layout.row_rects[i].y += dy;
    if (i < layout.tip_icons.size() && layout.tip_icons[i]) layout.tip_icons[i]->y += dy;
    if (i < layout.row_labels.size()) move_runs(layout.row_labels[i], dy);
    // Captions have absolute baselines; text blocks lie relative to their row.
    if (i < layout.row_details.size()) move_runs(layout.row_details[i], dy);
  }
}

// The column sticks to the viewport's top once the page scrolled its top past it, and shows down
// to the card's bottom or the viewport's, whichever comes first; its list keeps its own offset.
void place_recents_again(PageLayout& layout, float move) {
  RecentsLayout& recents = *layout.inner_scroll;
  const Rect& body = layout.body_rect;
  recents.divider_y += move;
  recents.card_bottom += move;
  const float top = std::max(recents.divider_y, body.y);
  const float column_move = top - recents.side_panel.y;
  const float visible = std::max(std::min(recents.card_bottom, body.bottom()) - top, 0.0F);
  const float list_top = recents.viewport.y + column_move;
  const float list_height = std::max(top + visible - list_top, 0.0F);
  std::vector<float> moves(layout.row_rects.size(), 0.0F);
  for (const std::uint64_t row : recents.header_rows) {
    if (row < moves.size()) moves[row] = column_move;
  }
  // The entries' full length, as they were stacked from the list's top.
  float bottom = list_top;
  for (const std::uint64_t row : recents.rows) {
    if (row >= moves.size()) continue;
    moves[row] = column_move;
    bottom = bottom + layout.row_rects[row].height;
  }
  move_rows(layout, moves);
  for (HitItem& item : layout.items) {
    if (item.row < moves.size()) item.rect.y += moves[item.row];
  }
  recents.side_panel.y = top;
  recents.side_panel.height = visible;
  recents.viewport.y = list_top;
  recents.viewport.height = list_height;
  recents.scroll_range = std::max(0.0F, bottom - (list_top + list_height));
}

}  // namespace

bool shift_layout_scroll(PageLayout& layout, float from, float& to) {
  if (!usable_offset(from) || !usable_offset(to)) return false;
  const float target = std::min(to, max_scroll(layout));
  const float move = from - target;
  // A whole-pixel move keeps every rounded position where a new layout would round it.
  if (std::floor(move) != move) return false;
  to = target;
  if (move == 0.0F) return true;
  const std::vector<float> moves = row_moves(layout, move);
  move_rows(layout, moves);
  for (HitItem& item : layout.items) item.rect.y += move_of(moves, item.row, move);
  for (RowPanel& panel : layout.panels) panel.rect.y += move_of(moves, panel.row, move);
  if (layout.pinned_item) layout.pinned_item->rect.y += move_of(moves, layout.pinned_item->row, move);
  for (Rect& card : layout.group_rects) card.y += move;
  if (layout.banner_rect) layout.banner_rect->y += move;
  // A sheet's title stays above its scrolling rows; a page's title scrolls with them.
  if (!layout.sheet_rect) move_runs(layout.texts, move);
  if (layout.inner_scroll) place_recents_again(layout, move);
  return true;
}

}  // namespace tavn::settings_layout
