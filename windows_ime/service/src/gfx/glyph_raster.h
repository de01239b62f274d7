// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every painted text ends here: a shaped run turned into pixels in one colour. Outline glyphs are
// filled as paths (and stroked for synthetic bold); colour glyphs are painted into a small picture
// of their own and laid onto the target at a whole pixel.
#include <cstdint>

#include "gfx/font_face.h"
#include "gfx/pixmap.h"
#include "gfx/text_shaping.h"

namespace tavn {

// x: the run's pen origin; top: the top of its line box, the baseline lying at top + run.ascent.
// weight: 0 regular, 1 semi-bold (thin stroke), anything else bold (thick stroke, but none for the
// glyphs of bold_face, which are bold already).
void rasterize_glyph_run(Pixmap& target, const ShapedText& run, float size, float x, float top, const Color& colour,
                         std::uint8_t weight, const FontFace* bold_face);

// The synthetic stroke of an outline glyph of `face`.
float synthetic_stroke_width(float size, std::uint8_t weight, const FontFace& face, const FontFace* bold_face);

}  // namespace tavn
