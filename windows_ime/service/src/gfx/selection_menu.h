// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's own popup menus: a list of labels laid out from the menu metrics (measured,
// cut to the monitor's width, rows placed with an optional separator, the height limited to the
// work area) and painted in one interaction state (hover, press, check, scroll) on a shadowed
// card. The menu window (positioning, modal loop, keys, scrolling) keeps the layout and repaints.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// In content coordinates: the first row's top is 0, before scrolling and the card's padding.
struct MenuRow {
  float y = 0.0F;
  float height = 0.0F;
  bool separator_before = false;
  friend bool operator==(const MenuRow&, const MenuRow&) = default;
};

struct MenuLayout {
  std::vector<MenuRow> rows;         // one per item
  std::vector<std::string> labels;   // one per item: its text, or the text cut and "…"
  float scale = 1.0F;                // s: the dpi over 96, at least 0.5
  float margin = 0.0F;               // the transparent border around the card, for its shadow
  float width = 0.0F;                // the card's
  float height = 0.0F;               // the card's visible height: content and padding, limited
  float content_height = 0.0F;       // all rows and separator gaps
  bool rtl = false;
  friend bool operator==(const MenuLayout&, const MenuLayout&) = default;
};

struct MenuPaintState {
  std::optional<std::size_t> checked_index;  // the row with the check mark
  std::optional<std::size_t> hover_index;
  ToolWindowColors colors;
  float scroll = 0.0F;  // the content's vertical offset in pixels, 0 at the top
  bool mouse_down = false;  // the button is down on the hovered row
};

// s = max(dpi, 48) ÷ 96.
float menu_scale(std::uint32_t dpi);

// items are the rows' texts; has_separator puts a separator before row separator_index (none
// before the first row). max_width and max_height are the work area of the anchor's monitor, dpi
// its dpi; rtl when the interface language is written right to left.
MenuLayout layout_selection_menu(std::span<const std::string> items, bool has_separator, unsigned separator_index,
                                 bool rtl, std::uint32_t dpi, float max_width, float max_height, FontStore& store);

// Where row i (< rows.size()) is painted, in pixels of the picture (the margin included), scrolled.
struct MenuRowBox {
  float x = 0.0F;  // the row: its hover fill, and what the window hit-tests
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  bool shown = false;  // false when it lies wholly above or below the card and is not painted
  friend bool operator==(const MenuRowBox&, const MenuRowBox&) = default;
};
MenuRowBox menu_row_box(const MenuLayout& layout, std::size_t i, float scroll);

// The check mark's box and pen and the label's pen position of row i, as painted.
struct MenuRowPlacement {
  MenuRowBox row;
  float check_x = 0.0F;  // the check box's top left; it is check_size square
  float check_y = 0.0F;
  float check_size = 0.0F;
  float check_stroke = 0.0F;
  float label_x = 0.0F;  // where the label's line starts
  float baseline = 0.0F;
  friend bool operator==(const MenuRowPlacement&, const MenuRowPlacement&) = default;
};
// Measures the label: its width for a right-to-left menu and its ink for the baseline.
MenuRowPlacement menu_row_placement(const MenuLayout& layout, std::size_t i, float scroll, FontStore& store);

// The card with its rows, (width + 2·margin) × (height + 2·margin) pixels, to be shown with
// per-pixel alpha. Nothing for a width no picture can have (or no memory for it). The calling
// thread keeps the last menu's label measures, its rows picture and its clip for the next repaint.
std::optional<Pixmap> paint_menu_rows(const MenuLayout& layout, const MenuPaintState& state, FontStore& store);

}  // namespace tavn
