// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_panel_layout.h"

#include <algorithm>
#include <cmath>

namespace tavn {
namespace {

// A requested scroll that is not a number scrolls nothing rather than poisoning every rectangle.
float clamp_scroll(float requested, float max_scroll) {
  // std::clamp only compares with <, so a NaN would come back out of it unchanged and has to be
  // caught first. An infinite request needs no such care: it ends at one of the two bounds.
  if (std::isnan(requested)) return 0.0F;
  // std::clamp requires max_scroll to be at least 0. Both callers ensure that by taking std::max
  // with 0 when they compute it.
  return std::clamp(requested, 0.0F, max_scroll);
}

// Reflects a rectangle about the panel's vertical centre line: in a width of 420, x 12 with width
// 100 becomes x 308. Mirroring twice gives the original back, so each rectangle must pass through
// here once at most.
PanelRect mirrored(const PanelRect& r, float width) { return {width - r.x - r.width, r.y, r.width, r.height}; }

struct TabStrip {
  std::vector<PanelRect> rects;
  float scroll = 0.0F;
  float max_scroll = 0.0F;
};

// Works in two passes, because the scroll cannot be clamped before the total width is known: the
// first places the tabs unscrolled, the second shifts them by the clamped scroll. Positions are
// left to right here; the caller mirrors them.
TabStrip lay_out_tabs(const EmojiPanelView& view, FontStore& fonts, const CatalogEmojiSet& catalog, float s,
                      float width, float top) {
  const auto px = [s](float k) { return panel_px(k, s); };
  TabStrip strip;
  std::vector<float> lefts;
  std::vector<float> widths;
  float x = px(10.0F);
  for (const std::string& label : view.tabs) {
    const float text = emoji_text_width(fonts, label, emoji_base_size(label, catalog) * s, catalog);
    // A narrow label is treated as 15 * s wide, so its tab stays large enough to hit. Rounding up
    // keeps the text from being wider than the room left between the paddings.
    const float w = std::ceil(std::max(text, 15.0F * s) + 2.0F * px(7.0F));
    lefts.push_back(x);
    widths.push_back(w);
    x += w + px(2.0F);
  }
  // With no tabs there is no trailing gap to take off x, and max_scroll stays 0.
  if (!view.tabs.empty()) {
    // x ran one gap past the last tab; the strip keeps px(10) clear at each end.
    const float strip_width = x - px(2.0F) + px(10.0F);
    strip.max_scroll = std::max(strip_width - width, 0.0F);
  }
  strip.scroll = clamp_scroll(view.tab_scroll, strip.max_scroll);
  for (std::size_t i = 0; i < lefts.size(); ++i) {
    const float left = lefts[i] - strip.scroll;
    // A tab that only touches an edge counts as hidden. One that is partly in view keeps its full
    // rectangle, which may then reach past the panel's sides.
    const bool visible = left + widths[i] > 0.0F && left < width;
    // Hidden tabs still get an entry, so that index i in rects remains the tab at index i in
    // view.tabs.
    strip.rects.push_back(visible ? PanelRect{left, top, widths[i], px(25.0F)} : kHiddenPanelRect);
  }
  return strip;
}

}  // namespace

// Stacks the parts from the top down, each placed from the bottom of the one before, and gives the
// grid whatever height is left. Everything is computed left to right; for a right-to-left view the
// layout's rectangles are mirrored at the end.
EmojiPanelGeometry lay_out_emoji_panel(const EmojiPanelView& view, FontStore& fonts, const CatalogEmojiSet& catalog) {
  EmojiPanelGeometry g;
  const float s = emoji_panel_scale(view.dpi);
  const auto px = [s](float k) { return panel_px(k, s); };
  g.s = s;
  const float width = px(kEmojiPanelWidth);
  const float height = px(kEmojiPanelHeight);
  ToolPanelLayout& layout = g.layout;
  layout.width = static_cast<std::uint32_t>(width);
  layout.height = static_cast<std::uint32_t>(height);

  const float header_height = px(40.0F);
  const float button = px(24.0F);
  layout.header_rect = PanelRect{0.0F, 0.0F, width, header_height};
  layout.hits.push_back(
      PanelHit{static_cast<std::uint8_t>(PanelButtonKind::Close),
               {width - px(10.0F) - button, std::round((header_height - button) / 2.0F), button, button}});
  const PanelRect search{px(12.0F), header_height + px(2.0F), width - 2.0F * px(12.0F), px(29.0F)};
  layout.search_rect = search;

  // The running bottom edge of what has been placed so far. Without tabs it stays at the search
  // box, so the divider moves up and the grid gains the strip's height.
  float above_divider = search.y + search.height;
  if (view.show_tabs) {
    const float strip_top = above_divider + px(6.0F);
    TabStrip strip = lay_out_tabs(view, fonts, catalog, s, width, strip_top);
    layout.tab_rects = std::move(strip.rects);
    layout.tab_scroll = strip.scroll;
    layout.tab_max_scroll = strip.max_scroll;
    above_divider = strip_top + px(25.0F);
  }
  g.divider = PanelRect{px(16.0F), above_divider + px(6.0F), width - 2.0F * px(16.0F), std::max(px(1.0F), 1.0F)};
  g.grid_top = g.divider.y + g.divider.height + px(6.0F);
  g.grid_height = height - g.grid_top;
  layout.list_rect = PanelRect{0.0F, g.grid_top, width, g.grid_height};

  // Zero columns are taken as one, since the count is a divisor below and columns - 1 would wrap
  // around.
  const std::uint64_t columns = std::max<std::uint64_t>(view.columns, 1);
  // Takes off 6 * s at each side and 8 * s between columns. At scale 1 with a width of 420, ten
  // columns get (420 - 12 - 72) / 10 = 33.6 each and four get 96.
  const float column_width =
      (width - 12.0F * s - 8.0F * s * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  // Up to seven columns the cell fills its column, rounded down; beyond that it has the fixed
  // width px(30) and is centred in the column when placed.
  const float cell_width = columns <= 7 ? std::floor(column_width) : px(30.0F);
  const float cell_height = px(30.0F);
  const float pitch = cell_height + px(2.0F);
  const std::uint64_t count = view.cells.size();
  // Division rounded up: 23 cells in 10 columns give 32 / 10 = 3 rows, and no cells give 9 / 10 =
  // 0.
  const std::uint64_t rows = (count + columns - 1) / columns;
  // The last row has no gap below it, so one gap is taken off; an empty grid must skip this or its
  // height would be negative.
  const float content = rows == 0 ? 0.0F : static_cast<float>(rows) * pitch - px(2.0F);
  layout.max_scroll = std::max(content + 12.0F * s - g.grid_height, 0.0F);

  float scroll = view.scroll;
  // Scrolls only as far as needed to bring the selected row into view; a row already in view
  // leaves the scroll alone. The count check also keeps count - 1 from wrapping.
  if (count > 0 && view.reveal_selected) {
    const std::uint64_t index = std::min(view.selected, count - 1);
    const float row_top = static_cast<float>(index / columns) * pitch;
    if (scroll > row_top) {
      scroll = row_top;
    } else if (row_top + 12.0F * s + cell_height > scroll + g.grid_height) {
      // Aligns the row's bottom plus the 6 * s margins above and below with the grid's bottom.
      // With pitch 32, cell height 30, scale 1 and a grid 200 high, row 9 starts at 288 and gives
      // 288 + 12 + 30 - 200 = 130.
      scroll = row_top + 12.0F * s + cell_height - g.grid_height;
    }
  }
  // Must precede the cell loop, which subtracts the clamped scroll and not the requested one.
  layout.scroll = clamp_scroll(scroll, layout.max_scroll);

  layout.item_rects.reserve(count);
  g.cells.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const float column = static_cast<float>(i % columns);
    const float row = static_cast<float>(i / columns);
    // Only x is rounded; y follows the scroll exactly. In the ten-column example, column 1 lies at
    // 41.6 + 6 + 1.8 = 49.4, so at 49.
    const PanelRect cell{std::round(column * (8.0F * s + column_width) + 6.0F * s + (column_width - cell_width) / 2.0F),
                         row * pitch + 6.0F * s - layout.scroll, cell_width, cell_height};
    // The painter's cells are mirrored right away, while the item rectangles below are built from
    // the unmirrored cell and flipped in the loop further down.
    g.cells.push_back(view.rtl ? mirrored(cell, width) : cell);
    const float top = std::max(cell.y, 0.0F);
    const float bottom = std::min(cell.y + cell.height, g.grid_height);
    // Clips to the grid and moves from grid to panel coordinates. A cell at y -10 with height 30
    // leaves a rectangle 20 high at grid_top; one fully outside is hidden but keeps its index.
    layout.item_rects.push_back(bottom > top ? PanelRect{cell.x, g.grid_top + top, cell.width, bottom - top}
                                             : kHiddenPanelRect);
  }

  if (view.rtl) {
    for (PanelRect& r : layout.tab_rects) {
      if (r.width > 0.0F) r = mirrored(r, width);
    }
    for (PanelRect& r : layout.item_rects) {
      if (r.width > 0.0F) r = mirrored(r, width);
    }
    for (PanelHit& hit : layout.hits) hit.rect = mirrored(hit.rect, width);
    // Goes through pointers so that the members themselves change. The divider needs no mirroring,
    // as its margins are equal on both sides.
    for (auto* r : {&layout.search_rect, &layout.header_rect, &layout.list_rect}) **r = mirrored(**r, width);
  }
  return g;
}

}  // namespace tavn
