// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji panel's two pictures: its content (header, search box, category tabs and the grid of
// emoji cells) with where everything clickable lies, and the frame window's image of a shadow and
// an outline around a transparent hole the content shows through. Also the one-label drawing the
// tabs and cells share: catalog emoji in the colour face, kaomoji and symbols in the Latin chain.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emoji/catalog_emoji_set.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel_layout.h"

namespace tavn {

struct EmojiPanelView {
  std::optional<std::uint64_t> hovered_cell;
  std::string title;               // localised by the caller
  std::vector<std::string> tabs;   // an emoji or symbol each, in display order
  std::vector<std::string> cells;  // emoji or kaomoji, in display order
  std::string empty_text;          // drawn when there are no cells
  ToolWindowColors colors;
  std::uint64_t selected_tab = 0;
  std::uint64_t columns = 1;  // 0 counts as 1
  std::uint64_t selected = 0;
  std::optional<std::string> search_hint;
  float emoji_size = 20.0F;  // DIPs
  float scroll = 0.0F;       // requested, pixels
  float tab_scroll = 0.0F;   // requested, pixels
  std::uint32_t dpi = 96;
  bool show_tabs = true;
  bool search_focused = false;
  bool reveal_selected = false;  // scroll so that the selected cell shows
  bool rtl = false;
  std::uint8_t hovered_button = kNoPanelButton;
};

// Nothing when the pixmap cannot be made.
std::optional<std::pair<Pixmap, ToolPanelLayout>> paint_emoji_panel(const EmojiPanelView& view, FontStore& fonts,
                                                                    const CatalogEmojiSet& catalog);

// The frame image: (width + 2m) × (height + 2m) with the margin m answered beside it. Nothing
// when a side converts to 0 pixels or the width is beyond a pixmap.
std::optional<std::pair<Pixmap, float>> paint_panel_chrome(float width, float height, float radius, const Color& fill,
                                                           const Color& outline, bool dark, std::uint32_t dpi);

// DIPs: 18 for a catalog emoji, 15 for anything else.
float emoji_base_size(std::string_view text, const CatalogEmojiSet& catalog);

// A catalog emoji's advance in the colour face, 0 when that face has no single glyph of its own for
// it; any other text's width in the Latin chain.
float emoji_text_width(FontStore& fonts, std::string_view text, float size, const CatalogEmojiSet& catalog);

// The label centred across the rectangle: a catalog emoji as a colour glyph (nothing without one),
// anything else in the Latin chain with its ink centred vertically.
void draw_emoji_in_rect(Pixmap& target, FontStore& fonts, std::string_view text, const PanelRect& rect, float size,
                        const Color& colour, const CatalogEmojiSet& catalog);

}  // namespace tavn
