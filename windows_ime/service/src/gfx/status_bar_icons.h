// SPDX-License-Identifier: Apache-2.0
#pragma once
// The status bar's button icons, each on the 18 × 18 icon grid.
#include <cstdint>

#include "gfx/pixmap.h"

namespace tavn {

struct IconColours {
  Color foreground;
  Color background;  // the halo and glyph of the translate icon's second bubble
};

// The icon of a button kind at (x, y) with the grid unit; kinds without an icon draw nothing.
// The voice icon is the microphone (the red square of recording is the bar's own).
void draw_status_icon(Pixmap& target, std::uint8_t kind, float x, float y, float unit, float scale,
                      const IconColours& colours);

}  // namespace tavn
