// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase and clipboard panels the candidate window shows in place of its candidates: a card
// with a header, a scrolling list of rows (the selected one with its action icons), an empty
// message, and for the clipboard a footer of text buttons. A pure function of its input, painted
// whole on every redraw; the layout it returns is what the window hit-tests.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/panel_drawing.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel_layout.h"
#include "gfx/tool_panel_row.h"

namespace tavn {

struct ToolPanelFooterButton {
  std::uint8_t kind = 0;  // a PanelButtonKind of the footer
  std::string label;
  friend bool operator==(const ToolPanelFooterButton&, const ToolPanelFooterButton&) = default;
};

struct ToolPanelView {
  std::string title;
  std::vector<std::uint8_t> header_buttons;  // left of the close button, in display order
  std::vector<ToolPanelRow> rows;
  std::vector<ToolPanelFooterButton> footer_buttons;
  std::string empty_text;
  std::uint64_t selected = 0;  // past the end: nothing selected
  ToolWindowColors colors;
  float scroll = 0.0F;
  std::uint32_t dpi = 96;
  std::uint8_t hovered_button = kNoPanelButton;
  bool two_line_rows = false;
  bool reveal_selected = false;
  bool rtl = false;
};

// The phrase panel's rows from its items (anything with text, shortcut and pinned), in order:
// pin or unpin, edit and delete on each.
template <class Item>
std::vector<ToolPanelRow> tool_panel_items(std::span<const Item> items) {
  std::vector<ToolPanelRow> rows;
  rows.reserve(items.size());
  for (const Item& item : items) {
    ToolPanelRow row;
    row.text = item.text;
    row.badge = item.shortcut;
    row.actions = {item.pinned ? RowActionKind::Unpin : RowActionKind::Pin, RowActionKind::Edit,
                   RowActionKind::Delete};
    row.pinned = item.pinned;
    rows.push_back(std::move(row));
  }
  return rows;
}

// How one row is laid out: its wrapped lines (or a traditional Mongolian block), the widths it
// reserves and its height.
struct MeasuredPanelRow {
  std::vector<std::string> lines;  // empty for a block or a text that wraps to nothing
  std::optional<ToolPanelText> block;
  float pin_area = 0.0F;
  float action_width = 0.0F;
  float badge_width = 0.0F;
  float text_width = 0.0F;   // T
  float text_height = 0.0F;
  float height = 0.0F;
};

// The panel's geometry before painting: the layout, each row measured and where it starts in
// the list.
struct ToolPanelGeometry {
  ToolPanelLayout layout;
  std::vector<MeasuredPanelRow> rows;
  std::vector<float> offsets;
  float scale = 1.0F;
  float margin = 0.0F;
  float card_width = 0.0F;
  float card_height = 0.0F;
  float viewport_height = 0.0F;
};

// A row's text made one or two lines of at most `width` at `size`: line breaks shown as " ⏎ ",
// wrapped after spaces, tabs, the tsheg and CJK characters, a third line dropped for "…".
std::vector<std::string> wrap_panel_row_text(FontStore& store, std::string_view text, float size, float width);

// The rows an earlier layout measured, for a panel that is painted again and again while its
// selection or scroll moves: a row equal to the one measured at its place, at the same scale and
// row shape, is not wrapped again.
struct ToolPanelRowCache {
  float scale = 0.0F;
  bool two_line_rows = false;
  std::vector<std::pair<ToolPanelRow, MeasuredPanelRow>> rows;
};

// With a cache, rows are taken from it where they are unchanged and it holds this layout's rows after.
ToolPanelGeometry lay_out_tool_panel(const ToolPanelView& view, FontStore& store, ToolPanelRowCache* cache = nullptr);

// Nothing when the picture cannot be made.
std::optional<std::pair<Pixmap, ToolPanelLayout>> paint_tool_panel(const ToolPanelView& view, FontStore& store,
                                                                   ToolPanelRowCache* cache = nullptr);

}  // namespace tavn
