// SPDX-License-Identifier: Apache-2.0
#include "gfx/glyph_fill.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gfx/paint.h"

namespace tavn {
namespace {

// Beyond this the 26.6 coordinates of the rasteriser would overflow; such paths take the general fill.
constexpr float kLargestCoordinate = 1.0e6F;

// Turns a glyph path into runs of covered pixels with FreeType's rasteriser, then blends those
// runs onto premultiplied pixels. The two steps are separate so that coverage can be kept and laid
// down again at another place or in another colour. Filling a path does both at once, and falls
// back to the general fill when no coverage can be made. The FreeType library object belongs to
// the calling thread, so rasterising needs no lock.
struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// A failed initialisation is kept as null for the thread's life, and its glyph paths then take the
// general fill.
FT_Library thread_library() {
  thread_local std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(made);
  }();
  return library.get();
}

// Divides by 255 with rounding and no division, for products of two bytes: 200 * 100 = 20000 gives
// 78.
unsigned div255(unsigned v) { return (v + 128U + ((v + 128U) >> 8)) >> 8; }

// FreeType calls this back with the runs of a scanline. Its row 0, just above the baseline,
// becomes row -1, and its row -1 becomes row 0.
void collect_spans(int y, int count, const FT_Span* spans, void* user) {
  auto* into = static_cast<GlyphCoverage*>(user);
  // The rasteriser's y grows upward; the picture's rows downward.
  const int row = -y - 1;
  for (int i = 0; i < count; ++i) {
    into->push_back({spans[i].x, row, spans[i].len, spans[i].coverage});
  }
}

// 26.6 fixed point counts 64ths of a pixel: 1.5 becomes 96.
FT_Pos to_26_6(float v) { return static_cast<FT_Pos>(std::lround(v * 64.0F)); }

}  // namespace

std::optional<GlyphCoverage> glyph_path_coverage(const Path& path) {
  const Rect& bounds = path.bounds();
  FT_Library library = thread_library();
  // Written as a negated <= so that a NaN bound is refused too.
  if (library == nullptr || !(std::abs(bounds.left) <= kLargestCoordinate) ||
      !(std::abs(bounds.right) <= kLargestCoordinate) || !(std::abs(bounds.top) <= kLargestCoordinate) ||
      !(std::abs(bounds.bottom) <= kLargestCoordinate)) {
    return std::nullopt;
  }
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  points.reserve(path.points().size());
  tags.reserve(path.points().size());
  const auto add = [&](Point p, char tag) {
    // FreeType's y grows upward, so y is negated here and turned back in collect_spans.
    points.push_back({to_26_6(p.x), to_26_6(-p.y)});
    tags.push_back(tag);
  };
  const auto end_contour = [&] {
    // A contour is recorded as the index of its last point: contours of 4 and 3 points give 3 and
    // 6. The comparison avoids recording the same end twice. An index too large for short does no
    // harm, as the size check after the loop discards the outline.
    if (!points.empty() && (contours.empty() || contours.back() != static_cast<short>(points.size() - 1))) {
      contours.push_back(static_cast<short>(points.size() - 1));
    }
  };
  const auto source = path.points();
  const auto weights = path.conic_weights();
  std::size_t at = 0;
  std::size_t conic = 0;
  Point current;
  // at moves on by as many points as the verb uses, and conic by one per weight. current holds the
  // last end point, which a conic needs as its start.
  for (const PathVerb verb : path.verbs()) {
    switch (verb) {
      case PathVerb::Move:
        end_contour();
        current = source[at++];
        add(current, FT_CURVE_TAG_ON);
        break;
      case PathVerb::Line:
        current = source[at++];
        add(current, FT_CURVE_TAG_ON);
        break;
      case PathVerb::Quad:
        add(source[at], FT_CURVE_TAG_CONIC);
        current = source[at + 1];
        add(current, FT_CURVE_TAG_ON);
        at += 2;
        break;
      case PathVerb::Conic: {
        // FreeType's outlines have no rational curves.
        const CubicControls controls = conic_as_cubic(current, source[at], source[at + 1], weights[conic++]);
        add(controls.first, FT_CURVE_TAG_CUBIC);
        add(controls.second, FT_CURVE_TAG_CUBIC);
        current = source[at + 1];
        add(current, FT_CURVE_TAG_ON);
        at += 2;
        break;
      }
      case PathVerb::Cubic:
        add(source[at], FT_CURVE_TAG_CUBIC);
        add(source[at + 1], FT_CURVE_TAG_CUBIC);
        current = source[at + 2];
        add(current, FT_CURVE_TAG_ON);
        at += 3;
        break;
      // FreeType joins a contour's last point to its first by itself, so nothing is added; the
      // next Move or the end of the path records the contour.
      case PathVerb::Close:
        break;
    }
  }
  end_contour();
  // An outline's indices are 16-bit.
  if (points.size() > 32767 || contours.size() > 32767) return std::nullopt;
  GlyphCoverage coverage;
  // An empty path is a success with no spans, so it draws nothing and does not reach the general
  // fill.
  if (points.empty()) return coverage;
  FT_Outline outline{};
  // The outline only borrows the three vectors, which must stay unchanged until the render is
  // done.
  outline.n_points = static_cast<short>(points.size());
  outline.n_contours = static_cast<short>(contours.size());
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = contours.data();
  outline.flags = FT_OUTLINE_NONE;

  FT_BBox box{};
  FT_Outline_Get_CBox(&outline, &box);
  FT_Raster_Params params{};
  params.source = &outline;
  // Direct mode sends spans to the callback instead of filling a bitmap, and the clip flag makes
  // clip_box count.
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = collect_spans;
  params.user = &coverage;
  // The box is in whole pixels, and the shift rounds down, so a margin is added: xMin -10 gives
  // -2, xMax 100 gives 3.
  params.clip_box = {(box.xMin >> 6) - 1, (box.yMin >> 6) - 1, (box.xMax >> 6) + 2, (box.yMax >> 6) + 2};
  FT_Outline_Render(library, &outline, &params);
  return coverage;
}

void blend_glyph_coverage(Pixmap& target, const GlyphCoverage& coverage, int dx, int dy, const Color& colour) {
  const float alpha = colour.a;
  // Channels are multiplied by alpha up front, as the blend below works on premultiplied values.
  const unsigned r = color_byte(colour.r * alpha);
  const unsigned g = color_byte(colour.g * alpha);
  const unsigned b = color_byte(colour.b * alpha);
  const unsigned a = color_byte(alpha);
  const std::int64_t width = target.width();
  const std::int64_t height = target.height();
  for (const CoverageSpan& span : coverage) {
    const std::int64_t y = std::int64_t{span.y} + dy;
    if (y < 0 || y >= height) continue;
    // Clipping is done in 64 bits so that adding the offset cannot overflow. A span at -3 of
    // length 5 with dx 0 keeps pixels 0 and 1.
    const std::int64_t from = std::max<std::int64_t>(std::int64_t{span.x} + dx, 0);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t{span.x} + dx + span.length, width);
    if (from >= to) continue;
    const unsigned cover = span.coverage;
    // Coverage is equal along a span, so the source is scaled once for all its pixels.
    const unsigned sr = div255(r * cover);
    const unsigned sg = div255(g * cover);
    const unsigned sb = div255(b * cover);
    const unsigned sa = div255(a * cover);
    // Opaque black at coverage 128 over opaque white: sa is 128, keep 127, so each colour channel
    // becomes 127 and alpha 128 + 127 = 255.
    const unsigned keep = 255U - sa;
    const auto row = target.row(static_cast<std::uint32_t>(y));
    for (std::int64_t x = from; x < to; ++x) {
      const Rgba8 d = unpack_pixel(row[static_cast<std::size_t>(x)]);
      row[static_cast<std::size_t>(x)] = pack_pixel({static_cast<std::uint8_t>(sr + div255(d.r * keep)),
                                                     static_cast<std::uint8_t>(sg + div255(d.g * keep)),
                                                     static_cast<std::uint8_t>(sb + div255(d.b * keep)),
                                                     static_cast<std::uint8_t>(sa + div255(d.a * keep))});
    }
  }
}

void fill_glyph_path(Pixmap& target, const Path& path, const Color& colour) {
  const std::optional<GlyphCoverage> coverage = glyph_path_coverage(path);
  // Such paths take the general fill.
  if (!coverage) {
    fill_path(target, path, Paint{colour, BlendMode::SourceOver, true});
    return;
  }
  // The path is already in the picture's coordinates, so the coverage is laid down without an
  // offset.
  blend_glyph_coverage(target, *coverage, 0, 0, colour);
}

}  // namespace tavn
