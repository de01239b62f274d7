// SPDX-License-Identifier: Apache-2.0
#include "gfx/text_draw.h"

#include <algorithm>

#include "gfx/font_chain.h"
#include "gfx/glyph_outline.h"
#include "gfx/glyph_raster.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_shaping.h"

namespace tavn {

namespace {

// Shapes text into glyph runs, then draws them or measures their ink. Text of a known language and
// direction is shaped as one run; other text is first split into bidi runs, each with its own font
// chain, and kept as a ShapedLine that can be measured and drawn without shaping again. Callers
// give a baseline, which is turned into the rasterizer's y by subtracting each run's ascent. Here
// weight 2 alone asks for the separate bold Chinese face. The shadowed card at the end is
// independent of the text path.
const FontFace* bold_face_for(FontStore& store, std::uint8_t weight) {
  return weight == 2 ? load_system_cjk_font(store, kBoldChineseSystemFonts) : nullptr;
}

// Grows the extent to cover both ranges. The empty optional stands for no ink so far, which keeps
// a made-up zero range from entering the result.
void widen(std::optional<InkExtent>& extent, const InkExtent& more) {
  if (!extent) {
    extent = more;
  } else {
    extent->top = std::min(extent->top, more.top);
    extent->bottom = std::max(extent->bottom, more.bottom);
  }
}

std::optional<InkExtent> glyphs_ink_extent(const ShapedText& shaped, float size) {
  std::optional<InkExtent> extent;
  for (const PositionedGlyph& glyph : shaped.glyphs) {
    const auto box = glyph_outline_box(*glyph.face, glyph.glyph_id);
    // Glyphs without an outline box add no ink, so a text made up of them has no extent.
    if (!box) continue;
    const float k = size / glyph.face->units_per_em();
    // The outline's y max lies above the baseline.
    widen(extent, InkExtent{glyph.y - box->bottom * k, glyph.y - box->top * k});
  }
  return extent;
}

}  // namespace

// Returns the advance width, so a caller can place what follows. Empty text or an empty font chain
// draws nothing and returns 0.
float draw_text_run(Pixmap& target, FontStore& store, Language language, std::string_view text, float x,
                    float baseline, float size, const Color& colour, bool rtl, std::uint8_t weight) {
  if (text.empty()) return 0.0F;
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty()) return 0.0F;
  const ShapedText shaped = shape_text(chain, text, size, rtl);
  rasterize_glyph_run(target, shaped, size, x, baseline - shaped.ascent, colour, weight, bold_face_for(store, weight));
  return shaped.width;
}

ShapedLine shape_text_line(FontStore& store, std::string_view text, float size, BaseDirection base,
                           std::uint8_t weight) {
  ShapedLine line;
  line.size = size;
  line.weight = weight;
  // Runs keep the order in which the bidi layout returns them. A run without fonts is left out and
  // adds no width, so the runs after it close up.
  for (const BidiRun& run : layout_bidi_lines(text, base)) {
    if (run.text.empty()) continue;
    const FontChain chain = ui_fonts_for(store, run.language, weight);
    if (chain.empty()) continue;
    // The bold face is stored with the run because drawing receives no font store.
    ShapedLineRun shaped{shape_text(chain, run.text, size, run.rtl), bold_face_for(store, weight)};
    line.width += shaped.shaped.width;
    line.runs.push_back(std::move(shaped));
  }
  return line;
}

void draw_shaped_line(Pixmap& target, const ShapedLine& line, float x, float baseline, const Color& colour) {
  for (const ShapedLineRun& run : line.runs) {
    // Each run subtracts its own ascent, so runs in different fonts still meet on one baseline.
    rasterize_glyph_run(target, run.shaped, line.size, x, baseline - run.shaped.ascent, colour, line.weight,
                        run.bold_face);
    // x is a local copy used as the pen, so the stored runs must already be in left to right
    // order.
    x += run.shaped.width;
  }
}

std::optional<InkExtent> shaped_line_ink_extent(const ShapedLine& line) {
  std::optional<InkExtent> extent;
  for (const ShapedLineRun& run : line.runs) {
    if (const auto run_extent = glyphs_ink_extent(run.shaped, line.size)) widen(extent, *run_extent);
  }
  return extent;
}

void draw_text_line(Pixmap& target, FontStore& store, std::string_view text, float x, float baseline, float size,
                    const Color& colour, BaseDirection base, std::uint8_t weight) {
  draw_shaped_line(target, shape_text_line(store, text, size, base, weight), x, baseline, colour);
}

std::optional<InkExtent> measure_run_ink_extent(FontStore& store, Language language, std::string_view text,
                                                float size, bool rtl, std::uint8_t weight) {
  if (text.empty()) return std::nullopt;
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty()) return std::nullopt;
  return glyphs_ink_extent(shape_text(chain, text, size, rtl), size);
}

// Measures with automatic base direction. Direction changes the order of the runs, while this
// result covers their vertical range.
std::optional<InkExtent> measure_ink_extent(FontStore& store, std::string_view text, float size, std::uint8_t weight) {
  return shaped_line_ink_extent(shape_text_line(store, text, size, BaseDirection::Automatic, weight));
}

void paint_shadow_card(Pixmap& target, float x, float y, float width, float height, float radius, const Color& fill,
                       const Color& border, bool dark, float s) {
  struct Shadow {
    float grow, rise, light_alpha, dark_alpha;
  };
  // Each layer reaches `grow` out at the sides and is moved down, so the shadow falls below the card.
  constexpr Shadow kShadows[] = {{3.0F, 1.5F, 8.0F, 18.0F}, {2.0F, 0.5F, 9.0F, 18.0F}, {1.0F, -0.5F, 8.0F, 16.0F}};
  // The layers overlap, so their low alphas add up to the darkest shadow next to the card and fade
  // outwards. The card's own fill must come after them to cover the middle.
  for (const Shadow& shadow : kShadows) {
    const float alpha = (dark ? shadow.dark_alpha : shadow.light_alpha) / 255.0F;
    fill_rounded_rect_paint(target, x - shadow.grow * s, y - shadow.rise * s, width + 2.0F * shadow.grow * s,
                            height + 2.0F * shadow.grow * s, radius + shadow.grow * s, Color{0.0F, 0.0F, 0.0F, alpha});
  }
  fill_rounded_rect_paint(target, x, y, width, height, radius, fill);
  // The half pixel inset centres the one pixel border inside the card's edge, and the radius
  // shrinks by the same amount so the corners stay concentric.
  if (const auto outline = rounded_rect_path_alt(x + 0.5F, y + 0.5F, width - 1.0F, height - 1.0F, radius - 0.5F)) {
    stroke_path(target, *outline, Paint{border, BlendMode::SourceOver, true},
                Stroke{1.0F, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
}

}  // namespace tavn
