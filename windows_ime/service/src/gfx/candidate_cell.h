// SPDX-License-Identifier: Apache-2.0
#pragma once
// The background of one candidate cell, painted before its label and text: the hover tint or the
// selection highlight of the plain and backdrop skins, or, for the bubble skins, a small speech
// bubble with its fill, rim light and style ornament in its resting, hovered or selected look.
#include <cstdint>

#include "gfx/candidate_window_layout.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// The cell in window pixels (already scrolled), s the scale, radius_byte the window's corner
// radius in DIPs. Selected wins over hovered; a cell neither selected nor hovered draws nothing in
// the plain skins. A bubble is painted in a canvas of the cell's own pixels, so nothing outside
// them changes. Anti-aliased, source-over; a layer whose shape or gradient cannot be made (sizes
// not positive or not finite) is left out.
void paint_candidate_cell(Pixmap& target, const PixelRect& cell, const ThemeColors& theme, float s,
                          std::uint8_t radius_byte, bool selected, bool hovered);

}  // namespace tavn
