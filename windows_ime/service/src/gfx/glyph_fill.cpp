#include "gfx/glyph_fill.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <memory>
#include <vector>

#include "gfx/paint.h"

namespace tavn {
namespace {

// Beyond this the 26.6 coordinates of the rasteriser would overflow; such paths take the general fill.
constexpr float kLargestCoordinate = 1.0e6F;

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

FT_Library thread_library() {
  thread_local std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(made);
  }();
  return library.get();
}

unsigned div255(unsigned v) { return (v + 128U + ((v + 128U) >> 8)) >> 8; }

struct Spans {
  Pixmap* target;
  unsigned r, g, b, a;  // premultiplied
};

void blend_spans(int y, int count, const FT_Span* spans, void* user) {
  auto* into = static_cast<Spans*>(user);
  // The rasteriser's y grows upward; the picture's rows downward.
  const int row_index = -y - 1;
  if (row_index < 0 || static_cast<std::uint32_t>(row_index) >= into->target->height()) return;
  const auto row = into->target->row(static_cast<std::uint32_t>(row_index));
  for (int i = 0; i < count; ++i) {
    const FT_Span& span = spans[i];
    const unsigned cover = span.coverage;
    const unsigned sr = div255(into->r * cover);
    const unsigned sg = div255(into->g * cover);
    const unsigned sb = div255(into->b * cover);
    const unsigned sa = div255(into->a * cover);
    const unsigned keep = 255U - sa;
    for (int x = span.x; x < span.x + span.len; ++x) {
      if (x < 0 || static_cast<std::uint32_t>(x) >= row.size()) continue;
      const Rgba8 d = unpack_pixel(row[static_cast<std::size_t>(x)]);
      row[static_cast<std::size_t>(x)] = pack_pixel({static_cast<std::uint8_t>(sr + div255(d.r * keep)),
                                                     static_cast<std::uint8_t>(sg + div255(d.g * keep)),
                                                     static_cast<std::uint8_t>(sb + div255(d.b * keep)),
                                                     static_cast<std::uint8_t>(sa + div255(d.a * keep))});
    }
  }
}

FT_Pos to_26_6(float v) { return static_cast<FT_Pos>(std::lround(v * 64.0F)); }

}  // namespace

void fill_glyph_path(Pixmap& target, const Path& path, const Color& colour) {
  const Rect& bounds = path.bounds();
  FT_Library library = thread_library();
  if (library == nullptr || std::abs(bounds.left) > kLargestCoordinate || std::abs(bounds.right) > kLargestCoordinate ||
      std::abs(bounds.top) > kLargestCoordinate || std::abs(bounds.bottom) > kLargestCoordinate) {
    fill_path(target, path, Paint{colour, BlendMode::SourceOver, true});
    return;
  }
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  points.reserve(path.points().size());
  tags.reserve(path.points().size());
  const auto add = [&](Point p, char tag) {
    points.push_back({to_26_6(p.x), to_26_6(-p.y)});
    tags.push_back(tag);
  };
  const auto end_contour = [&] {
    if (!points.empty() && (contours.empty() || contours.back() != static_cast<short>(points.size() - 1))) {
      contours.push_back(static_cast<short>(points.size() - 1));
    }
  };
  const auto source = path.points();
  std::size_t at = 0;
  for (const PathVerb verb : path.verbs()) {
    switch (verb) {
      case PathVerb::Move:
        end_contour();
        add(source[at++], FT_CURVE_TAG_ON);
        break;
      case PathVerb::Line:
        add(source[at++], FT_CURVE_TAG_ON);
        break;
      case PathVerb::Quad:
        add(source[at], FT_CURVE_TAG_CONIC);
        add(source[at + 1], FT_CURVE_TAG_ON);
        at += 2;
        break;
      case PathVerb::Cubic:
        add(source[at], FT_CURVE_TAG_CUBIC);
        add(source[at + 1], FT_CURVE_TAG_CUBIC);
        add(source[at + 2], FT_CURVE_TAG_ON);
        at += 3;
        break;
      case PathVerb::Close:
        break;
    }
  }
  end_contour();
  // An outline's indices are 16-bit; a path beyond that takes the general fill.
  if (points.empty() || points.size() > 32767 || contours.size() > 32767) {
    fill_path(target, path, Paint{colour, BlendMode::SourceOver, true});
    return;
  }
  FT_Outline outline{};
  outline.n_points = static_cast<short>(points.size());
  outline.n_contours = static_cast<short>(contours.size());
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = contours.data();
  outline.flags = FT_OUTLINE_NONE;

  const float alpha = colour.a;
  Spans spans{&target, color_byte(colour.r * alpha), color_byte(colour.g * alpha), color_byte(colour.b * alpha),
              color_byte(alpha)};
  FT_Raster_Params params{};
  params.source = &outline;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = blend_spans;
  params.user = &spans;
  params.clip_box = {0, -static_cast<FT_Pos>(target.height()), static_cast<FT_Pos>(target.width()), 0};
  FT_Outline_Render(library, &outline, &params);
}

}  // namespace tavn
