// SPDX-License-Identifier: Apache-2.0
#pragma once
// A glyph's outline from its face, fed into a path builder point by point.
#include <cstdint>
#include <optional>

#include "gfx/font_face.h"
#include "gfx/path.h"

namespace tavn {

// Feeds the outline (font units, y up) to the builder, each point first mapped by `map`, each
// contour closed. False when the face has no outline for the glyph.
bool feed_glyph_outline(const FontFace& face, std::uint16_t glyph, PathBuilder& builder, const Transform& map = {});

// The outline's exact bounding box in font units (left = x min, top = y min, right = x max,
// bottom = y max, y up); nothing when the face has no outline for the glyph or it is empty.
std::optional<Rect> glyph_outline_box(const FontFace& face, std::uint16_t glyph);

}  // namespace tavn
