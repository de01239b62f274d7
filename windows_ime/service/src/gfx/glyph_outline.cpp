// SPDX-License-Identifier: Apache-2.0
#include "gfx/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include <hb.h>

#include "gfx/glyph_cache.h"

namespace tavn {
namespace {

// Outlines are read through the shaper: its reader of compact (CFF) outlines is about three times
// as fast as the parser's on the Chinese faces, and glyphs are outlined at every paint.
struct Feed {
  // Points at the caller's builder, which must outlive the hb_font_get_glyph_shape call that the
  // Feed is passed to.
  PathBuilder* builder;
  const Transform* map;
  // Set by move_to alone, so a glyph for which no contour is ever started leaves it false.
  bool any = false;
};

// data is the Feed given to hb_font_get_glyph_shape, handed back to every callback. Points are
// mapped here before they reach the builder, which therefore holds no font units unless the map is
// the identity.
Point mapped(void* data, float x, float y) { return static_cast<Feed*>(data)->map->map({x, y}); }

void move_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const Point p = mapped(data, x, y);
  static_cast<Feed*>(data)->builder->move_to(p.x, p.y);
  static_cast<Feed*>(data)->any = true;
}

void line_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const Point p = mapped(data, x, y);
  static_cast<Feed*>(data)->builder->line_to(p.x, p.y);
}

// An affine map carries a curve over through its control points, so mapping them and the end point
// one by one gives exactly the mapped curve, with no flattening.
void quadratic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  const Point c = mapped(data, cx, cy);
  const Point p = mapped(data, x, y);
  static_cast<Feed*>(data)->builder->quad_to(c.x, c.y, p.x, p.y);
}

void cubic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) {
  const Point c1 = mapped(data, c1x, c1y);
  const Point c2 = mapped(data, c2x, c2y);
  const Point p = mapped(data, x, y);
  static_cast<Feed*>(data)->builder->cubic_to(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}

void close_path(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) { static_cast<Feed*>(data)->builder->close(); }

// Builds the callback table on the first call and keeps it for the life of the process. C++ guards
// the initialisation of a local static, so concurrent first calls still build one table.
hb_draw_funcs_t* outline_funcs() {
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* made = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(made, move_to, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(made, line_to, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(made, quadratic_to, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(made, cubic_to, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(made, close_path, nullptr, nullptr);
    // The table is shared by every later call; once immutable, HarfBuzz ignores attempts to change
    // its callbacks.
    hb_draw_funcs_make_immutable(made);
    return made;
  }();
  return funcs;
}

}  // namespace

// Appends to whatever the builder already holds and does not finish it; that stays with the
// caller.
bool feed_glyph_outline(const FontFace& face, std::uint16_t glyph, PathBuilder& builder, const Transform& map) {
  Feed feed{&builder, &map};
  hb_font_get_glyph_shape(face.shaping_font(), glyph, outline_funcs(), &feed);
  return feed.any;
}

namespace {

std::optional<Rect> measure_outline_box(const FontFace& face, std::uint16_t glyph) {
  FT_Face parsed = face.parsed_face();
  if (!FT_IS_SCALABLE(parsed)) return std::nullopt;
  // Unscaled loading keeps the coordinates in font units and needs no size selected on the face.
  // It does overwrite the face's single glyph slot, so the box is read before anything else is
  // loaded.
  if (FT_Load_Glyph(parsed, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
  const FT_GlyphSlot slot = parsed->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return std::nullopt;
  FT_BBox box{};
  // Measures the curves themselves and not their control points: a quadratic from (0, 0) by (50,
  // 100) to (100, 0) gives a top of 50, not 100.
  if (FT_Outline_Get_BBox(&slot->outline, &box) != 0) return std::nullopt;
  return Rect{static_cast<float>(box.xMin), static_cast<float>(box.yMin), static_cast<float>(box.xMax),
              static_cast<float>(box.yMax)};
}

}  // namespace

// Loading a glyph costs far more than the lookup, and the same few glyphs are measured on every
// layout.
std::optional<Rect> glyph_outline_box(const FontFace& face, std::uint16_t glyph) {
  GlyphCache& cache = face.glyph_cache();
  // A null pointer means not measured yet, while a pointer to an empty optional means measured and
  // found without an outline, so blank glyphs are loaded once too.
  if (const std::optional<Rect>* kept = cache.find_outline_box(glyph)) return *kept;
  return cache.keep_outline_box(glyph, measure_outline_box(face, glyph));
}

}  // namespace tavn
