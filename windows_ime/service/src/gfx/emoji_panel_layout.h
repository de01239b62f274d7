// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the emoji panel's parts lie: the layout its window hit-tests with and, for the painter,
// the divider and the cells in the grid's own coordinates.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "emoji/catalog_emoji_set.h"
#include "gfx/emoji_panel.h"
#include "gfx/font_store.h"
#include "gfx/tool_panel_layout.h"

namespace tavn {

// DIPs of the whole panel; the frame window around it carries the shadow.
inline constexpr float kEmojiPanelWidth = 420.0F;
inline constexpr float kEmojiPanelHeight = 400.0F;

inline float emoji_panel_scale(std::uint32_t dpi) { return static_cast<float>(std::max(dpi, 96U)) / 96.0F; }

struct EmojiPanelGeometry {
  ToolPanelLayout layout;  // mirrored in a right-to-left interface
  float s = 1.0F;
  PanelRect divider;
  float grid_top = 0.0F;
  float grid_height = 0.0F;
  // One per cell, unclipped, y from the grid's top, x mirrored like the layout.
  std::vector<PanelRect> cells;
};

EmojiPanelGeometry lay_out_emoji_panel(const EmojiPanelView& view, FontStore& fonts, const CatalogEmojiSet& catalog);

}  // namespace tavn
