// SPDX-License-Identifier: Apache-2.0
// One emoji or symbol label of the emoji panel's tabs and cells. A catalog emoji is drawn only as
// the colour face's own glyph: the Latin chain would draw a fallback or a broken sequence.
#include <cmath>
#include <optional>

#include "gfx/emoji_panel.h"
#include "gfx/font_chain.h"
#include "gfx/glyph_raster.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

struct ShapedLabel {
  ShapedText shaped;
  bool colour_glyph = false;
};

// Nothing for a catalog emoji the colour face has no single glyph of its own for.
std::optional<ShapedLabel> shape_label(FontStore& fonts, std::string_view text, float size,
                                       const CatalogEmojiSet& catalog) {
  if (catalog.contains(text)) {
    const FontFace* face = load_emoji_face(fonts);
    if (face == nullptr || !face_has_own_emoji_glyph(*face, text)) return std::nullopt;
    FontChain chain;
    chain.append(face);
    return ShapedLabel{shape_text(chain, text, size, false), true};
  }
  return ShapedLabel{shape_text(ui_fonts_for(fonts, Language::Latin, 0), text, size, false), false};
}

}  // namespace

float emoji_base_size(std::string_view text, const CatalogEmojiSet& catalog) {
  return catalog.contains(text) ? 18.0F : 15.0F;
}

float emoji_text_width(FontStore& fonts, std::string_view text, float size, const CatalogEmojiSet& catalog) {
  const auto label = shape_label(fonts, text, size, catalog);
  return label ? label->shaped.width : 0.0F;
}

void draw_emoji_in_rect(Pixmap& target, FontStore& fonts, std::string_view text, const PanelRect& rect, float size,
                        const Color& colour, const CatalogEmojiSet& catalog) {
  auto label = shape_label(fonts, text, size, catalog);
  if (!label) return;
  const float x = std::round(rect.x + (rect.width - label->shaped.width) / 2.0F);
  const float middle = rect.y + rect.height / 2.0F;
  if (label->colour_glyph) {
    // Colour glyphs carry no outline to centre on; this sits the face's emoji on the middle.
    const float baseline = std::round(middle + 0.36F * size);
    rasterize_glyph_run(target, label->shaped, size, x, baseline - label->shaped.ascent, colour, 0, nullptr);
    return;
  }
  ShapedLine line;
  line.size = size;
  line.width = label->shaped.width;
  line.runs.push_back(ShapedLineRun{std::move(label->shaped), nullptr});
  const auto ink = shaped_line_ink_extent(line);
  const float baseline = ink ? std::round(middle - (ink->top + ink->bottom) / 2.0F) : middle + 0.35F * size;
  draw_shaped_line(target, line, x, baseline, colour);
}

}  // namespace tavn
