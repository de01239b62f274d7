// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a point of a painted panel is on: a row's action button, a header or footer button, a row
// (the list panels), or one of a list of kinded or plain rectangles (the emoji window).
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/tool_panel_layout.h"
#include "ui/panel_row.h"
#include "ui/ui_state.h"

namespace tavn {

// The left and top edges belong to a rectangle, the right and bottom to its neighbour.
bool panel_rect_contains(const PanelRect& rect, float x, float y);

// Row action buttons first, then header and footer buttons, then rows; the first containing
// rectangle wins.
PanelTarget panel_hit_test(const ToolPanelLayout& layout, float x, float y);

// The row as the open clipboard or phrase panel holds it now; none for another panel or an index
// past its rows.
std::optional<PanelRow> snapshot_panel_row(const UiState& state, std::uint64_t row);

// The kind of the first entry containing the point, kNoPanelButton when none does.
std::uint8_t hit_test_kinds(std::span<const PanelHit> hits, float x, float y);

struct RectHit {
  bool found = false;
  std::uint64_t index = 0;  // the list's length when nothing was found
};
RectHit hit_test_rects(std::span<const PanelRect> rects, float x, float y);

}  // namespace tavn
