#include "gfx/picture_scale.h"

#include <cairo.h>

#include <algorithm>
#include <array>

namespace tavn {
namespace {

// cairo's images are at most this many pixels a side.
constexpr std::uint32_t kCairoSideLimit = 32767;

std::uint32_t factor_to_fit(std::uint32_t side) { return (side + kCairoSideLimit - 1) / kCairoSideLimit; }

// Each block of fx × fy pixels averaged into one (the last blocks may be smaller): how a picture
// too long for cairo is brought within its limit before the filtered draw.
std::optional<Pixmap> block_averaged(const Pixmap& picture, std::uint32_t fx, std::uint32_t fy) {
  const std::uint32_t width = (picture.width() + fx - 1) / fx;
  const std::uint32_t height = (picture.height() + fy - 1) / fy;
  std::optional<Pixmap> out = Pixmap::create(width, height);
  if (!out) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::array<std::uint64_t, 4> sum{};
      std::uint64_t count = 0;
      for (std::uint32_t sy = y * fy; sy < std::min(picture.height(), (y + 1) * fy); ++sy) {
        for (std::uint32_t sx = x * fx; sx < std::min(picture.width(), (x + 1) * fx); ++sx) {
          const Rgba8 p = picture.pixel(sx, sy);
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
          ++count;
        }
      }
      const auto mean = [&](std::uint64_t total) { return static_cast<std::uint8_t>((total + count / 2) / count); };
      out->set_pixel(x, y, Rgba8{mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])});
    }
  }
  return out;
}

cairo_surface_t* surface_over(std::span<const std::uint32_t> words, std::uint32_t width, std::uint32_t height) {
  // cairo only reads the source: the cast does not make it writable in fact.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(words.data()));
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                             static_cast<int>(height), static_cast<int>(width * 4));
}

}  // namespace

std::optional<Pixmap> scale_picture(const Pixmap& picture, std::uint32_t width, std::uint32_t height) {
  if (picture.width() > kCairoSideLimit || picture.height() > kCairoSideLimit) {
    std::optional<Pixmap> within = block_averaged(picture, factor_to_fit(picture.width()), factor_to_fit(picture.height()));
    if (!within) return std::nullopt;
    return scale_picture(*within, width, height);
  }
  std::optional<Pixmap> target = Pixmap::create(width, height);
  if (!target || width > kCairoSideLimit || height > kCairoSideLimit || picture.width() == 0 ||
      picture.height() == 0) {
    return std::nullopt;
  }
  cairo_surface_t* source = surface_over(picture.words(), picture.width(), picture.height());
  cairo_surface_t* drawn = surface_over(target->words(), width, height);
  cairo_t* cr = cairo_create(drawn);
  cairo_scale(cr, static_cast<double>(width) / picture.width(), static_cast<double>(height) / picture.height());
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Edge pixels repeat outwards, so the border is not faded by the transparent outside.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(drawn);
  cairo_surface_destroy(drawn);
  cairo_surface_destroy(source);
  return target;
}

}  // namespace tavn
