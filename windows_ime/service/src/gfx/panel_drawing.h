// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small drawing routines the tool panels, the emoji panel and the translation window share:
// rounded outlines, a text fitted into a box, the panel header with its buttons, nine line icons,
// and the wrapped text block of a traditional Mongolian phrase. Each draws anti-aliased,
// source-over, without a transform, and keeps no state.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_panel_layout.h"

namespace tavn {

// The rounded rectangle (cubic corners) a stroke of line_width follows so that its outer edge
// lies on (x, y, w, h): inset by half the width on each side, the radius by half the width (at
// least 0). Nothing when the inset rectangle is not drawable, as when the line is wider than a side.
std::optional<Path> stroke_rounded_rect_outline(float x, float y, float w, float h, float radius, float line_width);

// Strokes that outline with line_width: butt caps, miter joins (limit 4), anti-aliased, source-over.
void stroke_rounded_rect(Pixmap& target, float x, float y, float w, float h, float radius, Color color,
                         float line_width);

// The text itself when it fits max_width at size; else its longest prefix of whole characters that
// fits with "…", or "…" alone.
inline std::string fit_text_to_width(FontStore& store, std::string_view text, float size, float max_width) {
  return layout_label(store, text, size, max_width);
}

// One line fitted to the rectangle's width (at least 1), its ink centred vertically; centred, or
// at the start of the rectangle by the fitted text's own direction.
void draw_text_in_rect(Pixmap& target, FontStore& store, std::string_view text, const PanelRect& rect, float size,
                       const Color& colour, bool centred);

// The title (bold, 14 · s) and the header buttons (hits of kinds 0 to 2, the hovered one on a
// disc) of a panel; nothing without a header rectangle.
void paint_panel_header(Pixmap& target, FontStore& store, std::string_view title,
                        const std::optional<PanelRect>& header, std::span<const PanelHit> hits,
                        std::uint8_t hovered_button, bool rtl, float s, const ToolWindowColors& colors);

enum class PanelIcon : std::uint8_t {
  Cross = 0,
  Plus = 1,
  Gear = 2,
  Pin = 3,
  PinMark = 4,
  Unpin = 5,
  Pencil = 6,
  Delete = 7,   // a disc with its cross cut out in the second colour
  Devices = 8,
};

// The icon centred on (cx, cy) at scale s.
void draw_panel_icon(Pixmap& target, PanelIcon icon, float cx, float cy, float s, const Color& colour,
                     const Color& second);

struct ToolPanelTextLine {
  std::string text;
  float x = 0.0F;
  float y = 0.0F;
  float w = 0.0F;
  float h = 0.0F;
  friend bool operator==(const ToolPanelTextLine&, const ToolPanelTextLine&) = default;
};

struct ToolPanelText {
  std::vector<ToolPanelTextLine> lines;
  float widest = 0.0F;
  float total_height = 0.0F;
  float font_size = 0.0F;  // pixels
  float scale = 1.0F;
  friend bool operator==(const ToolPanelText&, const ToolPanelText&) = default;
};

// Whether the text holds a traditional Mongolian letter (U+1800..U+18AF), which is drawn in columns.
bool holds_traditional_mongolian(std::string_view text);

// The text as one paragraph (line breaks become spaces) wrapped at spaces and tabs into lines of
// at most mw DIPs, at fs DIPs, both scaled by scale; never empty.
ToolPanelText tool_panel_text(FontStore& store, std::string_view text, float fs, float mw, float scale);

// Draws the block with its top-left corner at (x, y). Lines: each at (x + line.x, y + line.y), its
// ink centred in the line's height. A block holding traditional Mongolian letters reads in
// columns instead, left to right: the block's total height runs across, line i's column spans
// x + y_i to x + y_i + h_i, and its w runs down from y, the letters starting line.x down.
void paint_text_field(Pixmap& target, FontStore& store, const ToolPanelText& block, float x, float y,
                      const Color& colour);

}  // namespace tavn
