// SPDX-License-Identifier: Apache-2.0
// Scrolling the focused item into view: inside the translate page's recents list that list
// scrolls by itself; anything else already in view stays, and the page scrolls by the least that
// brings the item in.
#include <algorithm>

#include "layout/translation/translation_page_layout.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

using settings_layout::Rect;

// How far a span must move for rect to lie within top .. top + height: up (negative) when it starts
// above, else down by what sticks out below, if anything.
float distance_into(const Rect& rect, float top, float height) {
  if (rect.y < top) return rect.y - top;
  return std::max(0.0F, rect.bottom() - (top + height));
}

bool in_inner_list(const settings_layout::PageLayout& layout, const Rect& rect) {
  const auto& rows = layout.inner_scroll->rows;
  return std::ranges::any_of(layout.items, [&](const settings_layout::HitItem& item) {
    return item.rect == rect && std::ranges::find(rows, item.row) != rows.end();
  });
}

}  // namespace

float scroll_into_view(SettingsWindowState& state, const Rect& rect) {
  settings_layout::PageLayout& layout = state.layout;
  if (layout.inner_scroll && in_inner_list(layout, rect)) {
    const Rect& list = layout.inner_scroll->viewport;
    const float d = distance_into(rect, list.y, list.height);
    // Also with no distance: the layout then takes the kept offset, which it may have to clamp.
    settings_layout::clamp_translation_scroll(layout, state.inner_scroll_offset + d);
    state.inner_scroll_offset = layout.inner_scroll->scroll_offset;
    return state.scroll_offset;
  }
  if (layout.pinned_item && layout.pinned_item->rect == rect) return state.scroll_offset;
  // The page viewport is the visible content.
  const Rect& viewport = layout.body_rect;
  const float cx = rect.x + rect.width / 2.0F;
  const float cy = rect.y + rect.height / 2.0F;
  if (viewport.contains(cx, cy)) return state.scroll_offset;
  const float d = distance_into(rect, viewport.y, viewport.height);
  if (d == 0.0F) return state.scroll_offset;
  const float most = std::max(0.0F, layout.content_height - viewport.height);
  scroll_page_to(state, std::clamp(state.scroll_offset + d, 0.0F, most));
  return state.scroll_offset;
}

}  // namespace tavn::settings_window
