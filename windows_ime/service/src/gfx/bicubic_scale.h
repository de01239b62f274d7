// SPDX-License-Identifier: Apache-2.0
#pragma once
// A picture scaled with bicubic filtering: each target pixel from the 4 × 4 source pixels around
// the point it maps to, the picture's edge pixels repeated beyond it. Written out here because the
// rasteriser's best filter prefilters with a wide kernel, which costs several times as much.
#include "gfx/pixmap.h"

namespace tavn {

// Target pixel (x, y) shows the source at ((x + 0.5 + offset_x) / scale − 0.5, likewise y): the
// source scaled by `scale`, then moved left by offset_x and up by offset_y. The target is
// overwritten. Nothing is drawn for a scale that is not positive and finite.
void draw_scaled_bicubic(Pixmap& target, const Pixmap& source, float scale, float offset_x, float offset_y);

}  // namespace tavn
