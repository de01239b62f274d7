// SPDX-License-Identifier: Apache-2.0
#include "gfx/glyph_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "gfx/colr_painter.h"
#include "gfx/colr_walk.h"
#include "gfx/glyph_cache.h"
#include "gfx/glyph_fill.h"
#include "gfx/glyph_outline.h"
#include "gfx/paint.h"

namespace tavn {
namespace {

// ceil(v) as an unsigned 32-bit number: negative becomes 0, beyond the range the largest.
std::uint32_t ceil_to_u32(float v) {
  const float c = std::ceil(v);
  // Written as a negated comparison so that NaN also ends here; converting it to an integer would
  // be undefined.
  if (!(c > 0.0F)) return 0;
  // The literal rounds to 4294967296 as a float, so the largest value that gets past this test is
  // 4294967040, which the cast can hold.
  if (c >= 4294967295.0F) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(c);
}

// Drops the fraction toward zero and holds the result to the range of int, with NaN as 0. The
// largest int rounds up to 2147483648 as a float, so the >= test stops the first value the cast
// could not hold.
int saturate_to_int(float v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// The advance in font units as the colour canvas takes it: the declared units per em where the
// font gives none usable.
float colour_glyph_advance(const FontFace& face, std::uint16_t glyph, float declared_upem) {
  FT_Face parsed = face.parsed_face();
  if (!FT_HAS_HORIZONTAL(parsed) || glyph >= parsed->num_glyphs) return declared_upem;
  const hb_position_t advance = hb_font_get_glyph_h_advance(face.shaping_font(), glyph);
  if (advance < 0 || advance > 65535) return declared_upem;
  return static_cast<float>(advance);
}

// Paints the glyph on a canvas of its own with a quarter em of room on each side, for pictures
// that reach past the advance or the line. With 1024 units per em, advance 1024, ascender 768,
// descender -256 and s = 1/32, pad is 256 and both sides come to 1536 / 32 + 2 = 50 pixels.
void draw_colr_glyph(Pixmap& target, const FontFace& face, std::uint16_t glyph, float s, float gx, float gy,
                     const Color& colour) {
  const float declared_upem = static_cast<float>(face.parsed_face()->units_per_EM);
  const float advance = colour_glyph_advance(face, glyph, declared_upem);
  const float pad = 0.25F * declared_upem;
  const float asc = face.ascender();
  const float desc = face.descender();
  const float left = std::floor(gx - pad * s);
  const float top_px = std::floor(gy - (pad + asc) * s);
  // Flooring left and top_px moves the content right and down within the canvas by up to a pixel;
  // the two extra pixels keep its far edges inside.
  const std::uint32_t w = ceil_to_u32((advance + 2.0F * pad) * s) + 2U;
  const std::uint32_t h = ceil_to_u32((asc - desc + 2.0F * pad) * s) + 2U;
  if (w == 0 || h == 0 || w > kMaxPixmapWidth) return;
  auto canvas = Pixmap::create(w, h);
  if (!canvas) return;
  // Flips y, since font units run up and pixels down. The origin keeps its fraction of a pixel
  // inside the canvas, so the finished picture can be laid down at whole pixels without
  // resampling.
  const Transform base{s, 0.0F, 0.0F, -s, gx - left, gy - top_px};
  const ColrColor foreground{color_byte(colour.r), color_byte(colour.g), color_byte(colour.b), color_byte(colour.a)};
  ColrPainter painter(face, std::move(*canvas), base);
  walk_colr_glyph(face, glyph, foreground, painter);
  const Pixmap picture = std::move(painter).take_glyph_picture();
  draw_pixmap(target, saturate_to_int(left), saturate_to_int(top_px), picture, 1.0F, BlendMode::SourceOver,
              FilterQuality::Nearest);
}

// The first strike's picture of a glyph, decoded once: nothing for a glyph without one.
std::optional<BitmapGlyph> decode_bitmap_glyph(FT_Face parsed, std::uint16_t glyph) {
  // Loads at the face's current size, so the strike must have been selected first, as
  // draw_bitmap_glyph does.
  if (FT_Load_Glyph(parsed, glyph, FT_LOAD_COLOR) != 0) return std::nullopt;
  const FT_GlyphSlot slot = parsed->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 ||
      bitmap.rows == 0) {
    return std::nullopt;
  }
  auto picture = Pixmap::create(bitmap.width, bitmap.rows);
  if (!picture) return std::nullopt;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // Rows lie pitch bytes apart, which can be more than width * 4, so the offset has to come from
    // pitch.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      // FreeType's colour bitmaps are premultiplied BGRA already.
      picture->set_pixel(x, y, {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]});
    }
  }
  return BitmapGlyph{std::move(*picture), static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
}

// A colour picture of a bitmap-only face (the Linux emoji face): its first strike scaled to the
// size, placed by its bearings at whole pixels.
bool draw_bitmap_glyph(Pixmap& target, const FontFace& face, std::uint16_t glyph, float size, float gx, float gy) {
  FT_Face parsed = face.parsed_face();
  // False passes the glyph on to the outline path. Past this test the answer is true even when
  // nothing gets drawn, because a bitmap-only face has no outline to fall back on.
  if (FT_IS_SCALABLE(parsed) || parsed->num_fixed_sizes < 1 || FT_Select_Size(parsed, 0) != 0) return false;
  GlyphCache& cache = face.glyph_cache();
  // A null pointer means not decoded yet; an empty optional behind it means the glyph has no
  // usable picture, which is remembered as well.
  const std::optional<BitmapGlyph>* found = cache.find_bitmap(glyph);
  const std::optional<BitmapGlyph>& bitmap = found ? *found : cache.keep_bitmap(glyph, decode_bitmap_glyph(parsed, glyph));
  if (!bitmap) return true;
  // y_ppem counts 64ths of a pixel: 6976 is a strike of 109 pixels, and drawing it at size 32
  // gives k = 32 / 109, about 0.29.
  const float strike = static_cast<float>(parsed->available_sizes[0].y_ppem) / 64.0F;
  if (!(strike > 0.0F)) return true;
  const float k = size / strike;
  const float left = std::floor(gx + bitmap->left * k);
  const float top = std::floor(gy - bitmap->top * k);
  draw_pixmap(target, 0, 0, bitmap->picture, 1.0F, BlendMode::SourceOver, FilterQuality::Bilinear,
              Transform{k, 0.0F, 0.0F, k, left, top});
  return true;
}

// x rounded to 1/64 pixel and split into a whole pixel and the 64ths past it; nothing past the
// range the rasteriser takes.
std::optional<std::pair<int, std::uint32_t>> split_64ths(float x) {
  // NaN fails this test too. The bound keeps the product below at 64 million or less, which fits a
  // 32-bit long.
  if (!(std::abs(x) <= 1.0e6F)) return std::nullopt;
  const long fixed = std::lround(x * 64.0F);
  // Integer division cuts toward zero, so negatives are rounded down by hand to keep the remainder
  // in 0..63. For x = -0.25, fixed is -16, whole is -(79 / 64) = -1 and the remainder is 48.
  const long whole = fixed >= 0 ? fixed / 64 : -((-fixed + 63) / 64);
  return std::pair(static_cast<int>(whole), static_cast<std::uint32_t>(fixed - whole * 64));
}

// The outline's coverage at the origin's 64ths, from the face's cache or rasterised into it.
const GlyphCoverage* outline_coverage(const FontFace& face, std::uint16_t glyph, float s, std::uint32_t x64,
                                      std::uint32_t y64) {
  GlyphCache& cache = face.glyph_cache();
  // Colour is not part of the key, so one coverage serves every colour the glyph is drawn in.
  const std::uint64_t key = GlyphCache::coverage_key(glyph, s, x64, y64);
  if (const GlyphCoverage* found = cache.find_coverage(key)) return found;
  PathBuilder builder;
  GlyphCoverage coverage;
  const Transform at_offset{s, 0.0F, 0.0F, -s, static_cast<float>(x64) / 64.0F, static_cast<float>(y64) / 64.0F};
  // A glyph without an outline, such as a space, skips the block and is cached with an empty
  // coverage. The null returns inside store nothing, and they send the caller to filling the path
  // directly.
  if (feed_glyph_outline(face, glyph, builder, at_offset) && builder.verb_count() >= 2) {
    const auto path = std::move(builder).finish();
    if (!path) return nullptr;
    std::optional<GlyphCoverage> rasterised = glyph_path_coverage(*path);
    if (!rasterised) return nullptr;
    coverage = std::move(*rasterised);
  }
  return &cache.keep_coverage(key, std::move(coverage));
}

// The glyph's coverage is the same at every whole pixel, so it is rasterised once per size and
// 1/64-pixel offset and laid down wherever the glyph is drawn.
void draw_outline_glyph(Pixmap& target, const FontFace& face, std::uint16_t glyph, float s, float gx, float gy,
                        const Color& colour, float stroke_width) {
  const auto x = split_64ths(gx);
  const auto y = split_64ths(gy);
  // Null when the origin is out of range or the coverage could not be made; the path is then
  // filled further down instead.
  const GlyphCoverage* coverage = x && y ? outline_coverage(face, glyph, s, x->second, y->second) : nullptr;
  if (coverage != nullptr) blend_glyph_coverage(target, *coverage, x->first, y->first, colour);
  // Without a stroke the glyph is complete here, and on a cache hit no outline has been read at
  // all.
  if (coverage != nullptr && !(stroke_width > 0.0F)) return;
  PathBuilder builder;
  // The path is built at the exact origin while the coverage sits at the nearest 64th, so stroke
  // and fill can be up to 1/128 pixel apart on each axis.
  if (!feed_glyph_outline(face, glyph, builder, Transform{s, 0.0F, 0.0F, -s, gx, gy})) return;
  if (builder.verb_count() < 2) return;
  const auto path = std::move(builder).finish();
  if (!path) return;
  // Only when no coverage was blended above; doing both would lay a translucent colour down twice.
  if (coverage == nullptr) fill_glyph_path(target, *path, colour);
  if (stroke_width > 0.0F) {
    stroke_path(target, *path, Paint{colour, BlendMode::SourceOver, true},
                Stroke{stroke_width, 4.0F, LineCap::Butt, LineJoin::Round});
  }
}

}  // namespace

// The width grows with the size: at 20 pixels, weight 1 gives 0.44 and heavier weights 0.9. The
// stroke is centred on the outline, so half of it thickens the glyph outward. bold_face is
// compared by address and matters only for weights above 1.
float synthetic_stroke_width(float size, std::uint8_t weight, const FontFace& face, const FontFace* bold_face) {
  if (weight == 0) return 0.0F;
  if (weight == 1) return 0.022F * size;
  if (bold_face != nullptr && &face == bold_face) return 0.0F;
  return 0.045F * size;
}

void rasterize_glyph_run(Pixmap& target, const ShapedText& run, float size, float x, float top, const Color& colour,
                         std::uint8_t weight, const FontFace* bold_face) {
  for (const PositionedGlyph& g : run.glyphs) {
    if (g.face == nullptr) continue;
    const FontFace& face = *g.face;
    const float s = size / face.units_per_em();
    const float gx = x + g.x;
    // Pixels run down, so the ascent is added to the line's top to reach the baseline.
    const float gy = top + run.ascent + g.y;
    // The order decides which form wins: a colour glyph is drawn as such even if it has an
    // outline, a bitmap-only face comes next, and outlines take the rest.
    if (is_colr_glyph(face, g.glyph_id)) {
      draw_colr_glyph(target, face, g.glyph_id, s, gx, gy, colour);
      continue;
    }
    if (draw_bitmap_glyph(target, face, g.glyph_id, size, gx, gy)) continue;
    draw_outline_glyph(target, face, g.glyph_id, s, gx, gy, colour,
                       synthetic_stroke_width(size, weight, face, bold_face));
  }
}

}  // namespace tavn
