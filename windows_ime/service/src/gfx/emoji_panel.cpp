// SPDX-License-Identifier: Apache-2.0
#include "gfx/emoji_panel.h"

#include <algorithm>

#include "gfx/emoji_panel_layout.h"
#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/picture_size.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

// Shared by the selected tab and the selected cell, so that both tints match.
constexpr float kHighlightAlpha = 0.14F;

void fill_panel_rect(Pixmap& target, const PanelRect& r, const Color& colour, BlendMode blend) {
  fill_rect(target, Rect{r.x, r.y, r.x + r.width, r.y + r.height}, Paint{colour, blend, true});
}

void paint_search_box(Pixmap& target, FontStore& fonts, const EmojiPanelView& view, const PanelRect& box, float s) {
  const auto px = [s](float k) { return panel_px(k, s); };
  const ToolWindowColors& colors = view.colors;
  fill_rounded_rect(target, box.x, box.y, box.width, box.height, px(8.0F), colors.hovered);
  if (view.search_focused) {
    // The outline grows with the scale but is at least one pixel wide: a scale of 0.5 would give
    // 0.75 and gets 1.
    stroke_rounded_rect(target, box.x, box.y, box.width, box.height, px(8.0F), colors.accent, std::max(1.5F * s, 1.0F));
  }
  if (view.search_hint) {
    const PanelRect hint{box.x + px(10.0F), box.y, box.width - 2.0F * px(10.0F), box.height};
    draw_text_in_rect(target, fonts, *view.search_hint, hint, 12.0F * s, colors.text_muted, false);
  }
}

void paint_tabs(Pixmap& target, FontStore& fonts, const EmojiPanelView& view, const ToolPanelLayout& layout, float s,
                const CatalogEmojiSet& catalog) {
  const ToolWindowColors& colors = view.colors;
  for (std::size_t i = 0; i < layout.tab_rects.size(); ++i) {
    const PanelRect& tab = layout.tab_rects[i];
    // A tab without width is skipped, yet i still counts it: tab_rects, view.tabs and selected_tab
    // share one index and must stay in step.
    if (tab.width <= 0.0F) continue;
    if (i == view.selected_tab) {
      fill_rounded_rect(target, tab.x, tab.y, tab.width, tab.height, panel_px(6.0F, s),
                        at_alpha(colors.accent, kHighlightAlpha));
    }
    const std::string& label = view.tabs[i];
    draw_emoji_in_rect(target, fonts, label, tab, emoji_base_size(label, catalog) * s, colors.text, catalog);
  }
}

// In grid coordinates: the cells, or the empty message when there are none.
void paint_grid(Pixmap& grid, FontStore& fonts, const EmojiPanelView& view, const EmojiPanelGeometry& g,
                const CatalogEmojiSet& catalog) {
  const float s = g.s;
  const auto px = [s](float k) { return panel_px(k, s); };
  const ToolWindowColors& colors = view.colors;
  if (view.cells.empty()) {
    const PanelRect box{px(14.0F), px(14.0F), static_cast<float>(grid.width()) - 2.0F * px(14.0F), px(15.4F)};
    draw_text_in_rect(grid, fonts, view.empty_text, box, 11.0F * s, colors.text_muted, false);
    return;
  }
  for (std::size_t i = 0; i < view.cells.size(); ++i) {
    // A cell has two rectangles. The one in item_rects serves here to tell whether the cell is
    // drawn at all; the one in g.cells gives its place in the grid pixmap. Both are indexed like
    // view.cells and must be as long.
    if (g.layout.item_rects[i].width <= 0.0F) continue;
    const PanelRect& cell = g.cells[i];
    // Selection is tested first, so a cell both selected and hovered gets the accent tint alone.
    // An empty hovered_cell equals no index.
    if (i == view.selected) {
      fill_rounded_rect(grid, cell.x, cell.y, cell.width, cell.height, px(6.0F),
                        at_alpha(colors.accent, kHighlightAlpha));
    } else if (view.hovered_cell == i) {
      fill_rounded_rect(grid, cell.x, cell.y, cell.width, cell.height, px(6.0F), colors.hovered);
    }
    draw_emoji_in_rect(grid, fonts, view.cells[i], cell, view.emoji_size * s, colors.text, catalog);
  }
}

}  // namespace

std::optional<std::pair<Pixmap, ToolPanelLayout>> paint_emoji_panel(const EmojiPanelView& view, FontStore& fonts,
                                                                    const CatalogEmojiSet& catalog) {
  // The pixmap comes first: a size it cannot have is refused before any text is shaped at it.
  const float s = emoji_panel_scale(view.dpi);
  auto panel =
      Pixmap::create(saturating_side(panel_px(kEmojiPanelWidth, s)), saturating_side(panel_px(kEmojiPanelHeight, s)));
  if (!panel) return std::nullopt;
  EmojiPanelGeometry g = lay_out_emoji_panel(view, fonts, catalog);
  // The grid has a pixmap of its own, so a cell reaching past its edge is cut off there and cannot
  // run over the tabs or the search box. A side of 0 is raised to 1.
  auto grid = Pixmap::create(std::max(g.layout.width, 1U), std::max(saturating_side(g.grid_height), 1U));
  if (!grid) return std::nullopt;

  const ToolWindowColors& colors = view.colors;
  const PanelRect whole{0.0F, 0.0F, static_cast<float>(panel->width()), static_cast<float>(panel->height())};
  // Source replaces pixels instead of blending, so the surface colour lands with its own alpha
  // whatever the pixmap held. It covers the whole panel and so must come before the other parts.
  fill_panel_rect(*panel, whole, colors.surface, BlendMode::Source);
  paint_panel_header(*panel, fonts, view.title, g.layout.header_rect, g.layout.hits, view.hovered_button, view.rtl, s,
                     colors);
  paint_search_box(*panel, fonts, view, *g.layout.search_rect, s);
  paint_tabs(*panel, fonts, view, g.layout, s, catalog);
  fill_panel_rect(*panel, g.divider, colors.separator, BlendMode::SourceOver);
  paint_grid(*grid, fonts, view, g, catalog);
  // The cast drops any fraction of grid_top, which puts the grid on a whole pixel row.
  draw_pixmap(*panel, 0, static_cast<int>(g.grid_top), *grid);
  // The layout is moved out of g, so whatever reads g.layout has to run before this line.
  return std::pair{std::move(*panel), std::move(g.layout)};
}

}  // namespace tavn
