// SPDX-License-Identifier: Apache-2.0
#pragma once
// Single lines of interface text fitted into a box: the tool windows' labels, the text panes'
// placeholder and the batch OCR window's status texts. A text too wide for its box is cut at a
// character and ends in "…".
#include <string>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"

namespace tavn {

// A box in pixels of the target.
struct PixelBox {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

inline constexpr std::string_view kLabelEllipsis = "\u2026";

// The text itself when its advance (weight 0) is at most max_width; else its longest prefix of
// whole characters that fits together with "…", or "…" alone when none does.
std::string layout_label(FontStore& store, std::string_view text, float size, float max_width);

// Where a fitted label is drawn: the text after fitting, the pen's start and the baseline.
struct LabelPlacement {
  std::string text;
  float x = 0.0F;
  float baseline = 0.0F;
  friend bool operator==(const LabelPlacement&, const LabelPlacement&) = default;
};

// align: 0 left, 0.5 centre, 1 right. The ink is centred vertically in the box; a text without
// ink (spaces only, no fonts) puts its baseline 0.35 × size below the box's middle. The fitting
// width is at least 1, and x and the baseline are whole pixels.
LabelPlacement place_label_box(FontStore& store, std::string_view text, const PixelBox& box, float size,
                               float align, bool bold);
// The status lines' variant: fitted to the box width itself, x not rounded, and a text without
// ink on the baseline three quarters down the box.
LabelPlacement place_status_line(FontStore& store, std::string_view text, const PixelBox& box, float size,
                                 float align, bool bold);

// Each draws its placement in automatic direction, bold as weight 2.
void paint_label_box(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                     const Color& colour, float align, bool bold);
void paint_status_line(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                       const Color& colour, bool bold, float align);

}  // namespace tavn
