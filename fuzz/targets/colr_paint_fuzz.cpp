// SPDX-License-Identifier: Apache-2.0
// Colour fonts as the glyph painter reads them: any bytes as a face whose colour glyphs are
// painted through the COLR reader and the painter, without reading outside the tables, looping on
// a graph that refers back to itself, or growing without bound.
#include <vector>

#include "gfx/colr_walk.h"
#include "gfx/font_chain.h"
#include "gfx/glyph_raster.h"
#include "gfx/text_shaping.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  auto face = parse_font_face(std::vector<std::uint8_t>(data, data + size));
  if (!face) return 0;
  const FontFace& parsed = **face;
  FontChain chain;
  chain.append(&parsed);
  // The fixture's colour glyphs sit at U+E000 onward; glyph ids are tried directly as well.
  const ShapedText text = shape_text(chain, "\uE000\uE001\uE003\uE006\uE008\uE009\uE00A\uE00B\uE00C\uE00D", 12.0F, false);
  Pixmap canvas = *Pixmap::create(160, 24);
  rasterize_glyph_run(canvas, text, 12.0F, 2.0F, 2.0F, Color{0.2F, 0.3F, 0.4F, 1.0F}, 2, nullptr);
  for (std::uint16_t glyph = 0; glyph < 24; ++glyph) {
    if (!is_colr_glyph(parsed, glyph)) continue;
    ColrPainter painter(parsed, *Pixmap::create(24, 24), Transform{0.02F, 0, 0, -0.02F, 2, 20});
    walk_colr_glyph(parsed, glyph, ColrColor{1, 2, 3, 255}, painter);
    const Pixmap picture = std::move(painter).take_glyph_picture();
    CHECK(picture.width() == 24 && picture.height() == 24);
  }
  return 0;
}
