// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tooltips of the status bar and the tool windows: a short text wrapped to a fixed width on a
// soft-shadowed card. The tooltip window places the picture near the pointer.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// Pixels at one dpi.
struct TooltipMetrics {
  float scale = 1.0F;  // max(dpi, 48) ÷ 96
  float font_size = 0.0F;
  float pad_x = 0.0F;  // text column to the card's sides
  float pad_y = 0.0F;  // first and last line to the card's top and bottom
  float wrap_limit = 0.0F;
  float margin = 0.0F;  // around the card, for its shadow
  float radius = 0.0F;
  friend bool operator==(const TooltipMetrics&, const TooltipMetrics&) = default;
};

TooltipMetrics tooltip_metrics(std::uint32_t dpi);

struct TooltipPaint {
  Pixmap pixmap;
  float margin = 0.0F;  // the card starts at (margin, margin)
};

// The card is filled with surface and edged with border; the text takes text. A line whose first
// paragraph reads right to left is aligned to the right of the text column. Nothing when the text
// shows nothing (white space and line breaks only) or the picture cannot be made.
std::optional<TooltipPaint> paint_tooltip(std::string_view text, const ToolWindowColors& colors, std::uint32_t dpi,
                                          FontStore& store);

}  // namespace tavn
