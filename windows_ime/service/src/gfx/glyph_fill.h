#pragma once
// Filling glyph outlines, the most frequent drawing of all (every character of every candidate on
// every key): FreeType's anti-aliasing rasteriser writes each covered span straight into the
// picture, several times faster than a general path fill.
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// Non-zero winding, anti-aliased, source-over, no transform; parts outside the picture are clipped.
void fill_glyph_path(Pixmap& target, const Path& path, const Color& colour);

}  // namespace tavn
