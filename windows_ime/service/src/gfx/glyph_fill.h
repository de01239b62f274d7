// SPDX-License-Identifier: Apache-2.0
#pragma once
// Filling glyph outlines, the most frequent drawing of all (every character of every candidate on
// every key): FreeType's anti-aliasing rasteriser writes each covered span straight into the
// picture, several times faster than a general path fill.
#include <optional>

#include "gfx/glyph_cache.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// Non-zero winding, anti-aliased, source-over, no transform; parts outside the picture are clipped.
void fill_glyph_path(Pixmap& target, const Path& path, const Color& colour);

// The path's anti-aliased non-zero coverage, y downwards; nothing for a path the rasteriser cannot
// take (coordinates past a million pixels, more than 32767 points or contours).
std::optional<GlyphCoverage> glyph_path_coverage(const Path& path);

// The coverage laid onto the picture in one colour, source-over, its origin at (dx, dy).
void blend_glyph_coverage(Pixmap& target, const GlyphCoverage& coverage, int dx, int dy, const Color& colour);

}  // namespace tavn
