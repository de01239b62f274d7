#include "gfx/text_draw.h"

#include <algorithm>

#include "gfx/font_chain.h"
#include "gfx/glyph_outline.h"
#include "gfx/glyph_raster.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_shaping.h"

namespace tavn {

float draw_text_run(Pixmap& target, FontStore& store, Language language, std::string_view text, float x,
                    float baseline, float size, const Color& colour, bool rtl, std::uint8_t weight) {
  if (text.empty()) return 0.0F;
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty()) return 0.0F;
  const FontFace* bold = weight == 2 ? load_system_cjk_font(store, kBoldChineseSystemFonts) : nullptr;
  const ShapedText shaped = shape_text(chain, text, size, rtl);
  rasterize_glyph_run(target, shaped, size, x, baseline - shaped.ascent, colour, weight, bold);
  return shaped.width;
}

void draw_text_line(Pixmap& target, FontStore& store, std::string_view text, float x, float baseline, float size,
                    const Color& colour, BaseDirection base, std::uint8_t weight) {
  for (const BidiRun& run : layout_bidi_lines(text, base)) {
    x += draw_text_run(target, store, run.language, run.text, x, baseline, size, colour, run.rtl, weight);
  }
}

std::optional<InkExtent> measure_run_ink_extent(FontStore& store, Language language, std::string_view text,
                                                float size, bool rtl, std::uint8_t weight) {
  if (text.empty()) return std::nullopt;
  const FontChain chain = ui_fonts_for(store, language, weight);
  if (chain.empty()) return std::nullopt;
  std::optional<InkExtent> extent;
  for (const PositionedGlyph& glyph : shape_text(chain, text, size, rtl).glyphs) {
    const auto box = glyph_outline_box(*glyph.face, glyph.glyph_id);
    if (!box) continue;
    const float k = size / glyph.face->units_per_em();
    const float top = glyph.y - box->bottom * k;  // the outline's y max, above the baseline
    const float bottom = glyph.y - box->top * k;
    if (!extent) {
      extent = InkExtent{top, bottom};
    } else {
      extent->top = std::min(extent->top, top);
      extent->bottom = std::max(extent->bottom, bottom);
    }
  }
  return extent;
}

std::optional<InkExtent> measure_ink_extent(FontStore& store, std::string_view text, float size, std::uint8_t weight) {
  std::optional<InkExtent> extent;
  for (const BidiRun& run : layout_bidi_lines(text, BaseDirection::Automatic)) {
    const auto run_extent = measure_run_ink_extent(store, run.language, run.text, size, run.rtl, weight);
    if (!run_extent) continue;
    if (!extent) {
      extent = run_extent;
    } else {
      extent->top = std::min(extent->top, run_extent->top);
      extent->bottom = std::max(extent->bottom, run_extent->bottom);
    }
  }
  return extent;
}

void paint_shadow_card(Pixmap& target, float x, float y, float width, float height, float radius, const Color& fill,
                       const Color& border, bool dark, float s) {
  struct Shadow {
    float grow, rise, light_alpha, dark_alpha;
  };
  // Each layer reaches `grow` out at the sides and is moved down, so the shadow falls below the card.
  constexpr Shadow kShadows[] = {{3.0F, 1.5F, 8.0F, 18.0F}, {2.0F, 0.5F, 9.0F, 18.0F}, {1.0F, -0.5F, 8.0F, 16.0F}};
  for (const Shadow& shadow : kShadows) {
    const float alpha = (dark ? shadow.dark_alpha : shadow.light_alpha) / 255.0F;
    fill_rounded_rect_paint(target, x - shadow.grow * s, y - shadow.rise * s, width + 2.0F * shadow.grow * s,
                            height + 2.0F * shadow.grow * s, radius + shadow.grow * s, Color{0.0F, 0.0F, 0.0F, alpha});
  }
  fill_rounded_rect_paint(target, x, y, width, height, radius, fill);
  if (const auto outline = rounded_rect_path_alt(x + 0.5F, y + 0.5F, width - 1.0F, height - 1.0F, radius - 0.5F)) {
    stroke_path(target, *outline, Paint{border, BlendMode::SourceOver, true},
                Stroke{1.0F, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
}

}  // namespace tavn
