// SPDX-License-Identifier: Apache-2.0
#include "text_ink_box.h"

#include <algorithm>

#include "gfx/font_chain.h"
#include "gfx/glyph_outline.h"
#include "gfx/text_shaping.h"

namespace tavn::icons {
namespace {

constexpr std::uint16_t kMissingGlyph = 0;  // .notdef, by the font format's rule

}  // namespace

std::optional<Rect> run_ink_box(FontStore& store, Language language, std::string_view text, float size, bool rtl,
                                std::uint8_t weight) {
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty() || text.empty()) return std::nullopt;
  std::optional<Rect> ink;
  for (const PositionedGlyph& glyph : shape_text(chain, text, size, rtl).glyphs) {
    // One missing glyph rejects the whole run: a box of the others would let paint_icon go on and
    // draw it.
    if (glyph.face == nullptr || glyph.glyph_id == kMissingGlyph) return std::nullopt;
    const auto outline = glyph_outline_box(*glyph.face, glyph.glyph_id);
    // A glyph without an outline, such as a space, still moves the pen for those after it but adds
    // no ink.
    if (!outline) continue;
    // Pixels per font unit: at size 100 and 1000 units per em k is 0.1, so an outline reaching 700
    // units up gives a box top 70 pixels above glyph.y.
    const float k = size / glyph.face->units_per_em();
    // Font units run upward: the outline's top in pixels is its y max.
    const Rect box{glyph.x + outline->left * k, glyph.y - outline->bottom * k, glyph.x + outline->right * k,
                   glyph.y - outline->top * k};
    if (!ink) {
      ink = box;
      continue;
    }
    ink = Rect{std::min(ink->left, box.left), std::min(ink->top, box.top), std::max(ink->right, box.right),
               std::max(ink->bottom, box.bottom)};
  }
  return ink;
}

}  // namespace tavn::icons
