// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fill of the candidate window's surface: a band as wide as the widest window, holding the
// skin's backdrop strip (or its plain colour) with the sheen, of which the window shows the part
// around the backdrop's focus.
#include <cstdint>

#include "gfx/candidate_window_layout.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

enum class BandPlacement : std::uint8_t {
  Plain,           // no backdrop: the band starts at the surface's left edge
  ImageBackdrop,   // the focus point centred in the window
  VectorBackdrop,  // an anchor span centred on the focus point
};

// How far left of the surface's left edge the band starts (q), in whole pixels.
float band_offset(BandPlacement placement, float focus, float band_width, float anchor_span, float surface_width);

// The backdrop's focus along the band: its catalog item's, else the middle.
float band_focus(const ThemeColors& theme);

// Fills the rounded surface (radius in pixels) with the theme's band at scale s, from the band
// caches when they hold it; falls back to the plain bg colour when no band can be made. Nothing
// when the rounded rectangle cannot be built.
void fill_surface_band(Pixmap& target, const ThemeColors& theme, float s, const PixelRect& surface, float radius);

}  // namespace tavn
