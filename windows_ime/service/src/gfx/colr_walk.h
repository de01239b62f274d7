// SPDX-License-Identifier: Apache-2.0
#pragma once
// The colour description of a glyph (the COLR table's layer lists and paint graphs, with palette
// 0 of CPAL), read from the face's own bytes and handed to a painter call by call. The table is
// read here: Debian's FreeType ships with its paint-graph reader turned off.
#include <cstdint>

#include "gfx/colr_painter.h"
#include "gfx/font_face.h"

namespace tavn {

// Whether the face describes the glyph in colour: a paint record, else a layer record.
bool is_colr_glyph(const FontFace& face, std::uint16_t glyph);

// Paints the glyph; palette entry 0xFFFF is the foreground colour. Variable paints are read at the
// default instance (no deltas), as faces are never set to other coordinates. A font is outside
// input: a graph that refers back to a glyph it is painting, nests deeper than 64 paints, or holds
// a paint that cannot be read stops there, leaving what was painted; false then.
bool walk_colr_glyph(const FontFace& face, std::uint16_t glyph, ColrColor foreground, ColrPainter& painter);

}  // namespace tavn
