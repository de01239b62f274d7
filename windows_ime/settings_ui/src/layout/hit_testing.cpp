// SPDX-License-Identifier: Apache-2.0
#include "layout/hit_testing.h"

#include <algorithm>
#include <ranges>

namespace tavn::settings_layout {
namespace {

const HitItem* last_containing(const std::vector<HitItem>& items, float x, float y) {
  for (const HitItem& item : std::views::reverse(items)) {
    if (item.rect.contains(x, y)) return &item;
  }
  return nullptr;
}

// A recent entry scrolled out of the translate page's list still has its rect over the body; only
// the part inside the list's viewport may be hit.
bool hidden_by_inner_scroll(const PageLayout& layout, const HitItem& item, float x, float y) {
  if (!layout.inner_scroll || item.kind != HitKind::RowHit) return false;
  const RecentsLayout& recents = *layout.inner_scroll;
  if (std::ranges::find(recents.rows, item.row) == recents.rows.end()) return false;
  return !recents.viewport.contains(x, y);
}

const HitItem* body_item_at(const PageLayout& layout, float x, float y) {
  if (layout.pinned_item && layout.pinned_item->rect.contains(x, y)) return &*layout.pinned_item;
  for (const HitItem& item : std::views::reverse(layout.items)) {
    if (item.rect.contains(x, y) && !hidden_by_inner_scroll(layout, item, x, y)) return &item;
  }
  return nullptr;
}

// The close button of an open sheet sits in the sheet's header, above its body.
const HitItem* sheet_close_at(const PageLayout& layout, float x, float y) {
  if (!layout.close_row) return nullptr;
  for (const HitItem& item : layout.items) {
    if (item.kind == HitKind::ButtonHit && item.row == *layout.close_row && item.rect.contains(x, y)) return &item;
  }
  return nullptr;
}

}  // namespace

bool caption_hit_test(const PageLayout& layout, float x, float y) {
  if (x < 0.0F || y < 0.0F) return false;
  for (const Rect& button : layout.caption_buttons) {
    if (button.contains(x, y)) return false;
  }
  if (layout.sheet_rect) return y < layout.caption_buttons[0].bottom();
  if (layout.nav_rect.contains(x, y)) return y < layout.nav_top;
  return y < layout.body_rect.y;
}

const HitItem* hit_test(const PageLayout& layout, float x, float y) {
  if (const HitItem* entry = last_containing(layout.frame_items, x, y)) return entry;
  if (layout.body_rect.contains(x, y)) return body_item_at(layout, x, y);
  return sheet_close_at(layout, x, y);
}

std::optional<std::uint64_t> tip_icon_at(const PageLayout& layout, float x, float y) {
  if (!layout.body_rect.contains(x, y)) return std::nullopt;
  for (std::size_t row = 0; row < layout.tip_icons.size(); ++row) {
    if (layout.tip_icons[row] && layout.tip_icons[row]->contains(x, y)) return row;
  }
  return std::nullopt;
}

}  // namespace tavn::settings_layout
