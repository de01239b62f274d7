// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_band.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "gfx/backdrop_catalog.h"
#include "gfx/backdrop_images.h"
#include "gfx/candidate_band_cache.h"
#include "gfx/candidate_skins.h"
#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

// Paints the candidate surface by showing part of a wide, cached picture through a rounded path. A
// backdrop is rendered into a strip with scrim and frost, the strip is cropped into a band of the
// surface's height, the sheen goes on top, and band_offset decides which columns the surface
// shows. Strips and bands are cached separately, so bands of nearby heights can reuse one strip.
// When no band can be had, the surface is filled with the plain background.
constexpr float kNoCatalogFocus = 0.5F;

bool has_backdrop(const ThemeColors& theme) { return theme.backdrop && *theme.backdrop != Backdrop::None; }

Rect whole(const Pixmap& picture) {
  return {0.0F, 0.0F, static_cast<float>(picture.width()), static_cast<float>(picture.height())};
}

// The height rounded up to whole steps, so that windows a few pixels apart share one strip.
std::optional<std::uint32_t> stepped_height(std::uint32_t height, float s) {
  // At least 1, as the next line divides by it.
  const std::uint64_t step =
      std::max<std::uint64_t>(1, saturating_side(std::round(skin_spec().surface.strip.height_step * s)));
  // With a step of 8, a height of 45 becomes 48 and 48 stays 48. The sum is taken in 64 bits so
  // that it cannot wrap near the 32-bit limit.
  const std::uint64_t stepped = (std::uint64_t{height} + step - 1) / step * step;
  if (stepped > 0xFFFF'FFFFULL) return std::nullopt;
  return static_cast<std::uint32_t>(stepped);
}

// The backdrop with its scrim and frost, width × strip_height.
SharedBandImage backdrop_strip(const ThemeColors& theme, float s, std::uint32_t width, std::uint32_t strip_height) {
  // The key has no width. That holds as long as the width passed in follows from the scale and the
  // skin spec alone, as fill_surface_band computes it; a width that varied otherwise would fetch
  // strips of the wrong size.
  const StripKey key = strip_key(theme, strip_height, s);
  if (auto hit = find_strip(key)) return *hit;
  const SharedPixmap rendered =
      render_vector_backdrop(*theme.backdrop, width, strip_height, band_focus(theme), theme.strip_y);
  if (!rendered) return nullptr;
  Pixmap strip = *rendered;  // the backdrop's own picture is shared with its other users
  // Scrim before frost, so the frost tint lies over the darkened picture and is not darkened
  // itself.
  if (theme.scrim > 0.0F) fill_rect(strip, whole(strip), Paint{Color{0.0F, 0.0F, 0.0F, std::min(theme.scrim, 1.0F)}});
  if (theme.frost.a > 0.0F) fill_rect(strip, whole(strip), Paint{theme.frost});
  auto shared = std::make_shared<const Pixmap>(std::move(strip));
  // Only a finished strip is put in; a failed rendering has returned above and leaves no entry
  // behind.
  keep_strip(key, shared);
  return shared;
}

// Light from the top and shade from the bottom, each fading out at half height.
void lay_sheen(Pixmap& band, const ThemeColors& theme) {
  const auto h = static_cast<float>(band.height());
  // edge is where the colour is strongest, 0 for the top and h for the bottom. Both gradients end
  // at h / 2, so the two never overlap.
  const auto fade = [&](float edge, Color colour, float alpha) {
    LinearGradient gradient{{0.0F, edge},
                            {0.0F, h / 2.0F},
                            {{0.0F, at_alpha(colour, alpha)}, {1.0F, at_alpha(colour, 0.0F)}},
                            SpreadMode::Pad,
                            {}};
    fill_rect(band, whole(band), Paint{std::move(gradient)});
  };
  if (theme.sheen_top > 0.0F) fade(0.0F, Color{1.0F, 1.0F, 1.0F, 1.0F}, std::min(theme.sheen_top, 1.0F));
  if (theme.sheen_bottom > 0.0F) fade(h, Color{0.0F, 0.0F, 0.0F, 1.0F}, std::min(theme.sheen_bottom, 1.0F));
}

// Nothing when the picture cannot be made. A band whose backdrop failed is filled plainly and not
// kept, so a later paint tries the backdrop again.
std::optional<CachedBand> build_band(const ThemeColors& theme, float s, PictureSize size, bool& keep) {
  std::optional<Pixmap> band = Pixmap::create(size.width, size.height);
  if (!band) return std::nullopt;
  // A theme without a backdrop keeps its plain band; only a wanted backdrop that gave no strip
  // clears this.
  keep = true;
  SharedBandImage strip;
  if (has_backdrop(theme)) {
    if (const auto strip_height = stepped_height(size.height, s)) {
      strip = backdrop_strip(theme, s, size.width, *strip_height);
    }
    keep = strip != nullptr;
  }
  if (strip) {
    // A strip taller than the band loses half its extra rows at the top.
    const auto above = static_cast<int>((strip->height() - size.height) / 2);
    // For a 45 px band and a 48 px strip, above is 1: one row is lost at the top and two at the
    // bottom. Source replaces the band's pixels instead of blending with them.
    draw_pixmap(*band, 0, -above, *strip, 1.0F, BlendMode::Source);
  } else {
    fill_rect(*band, whole(*band), Paint{theme.bg});
  }
  lay_sheen(*band, theme);
  return CachedBand{std::make_shared<const Pixmap>(std::move(*band)), size};
}

// Finds the band or builds and keeps it. The result shares ownership of its image, so it stays
// valid even if the list drops the entry meanwhile.
std::optional<CachedBand> surface_band(const ThemeColors& theme, float s, PictureSize size) {
  const BandKey key = band_key(theme, size.height, s);
  if (auto hit = find_band(key)) return hit;
  bool keep = false;
  std::optional<CachedBand> band = build_band(theme, s, size, keep);
  if (band && keep) keep_band(key, *band);
  return band;
}

}  // namespace

// spare is the furthest the band can move left and still reach the surface's right edge; a surface
// wider than the band gets 0.
float band_offset(BandPlacement placement, float focus, float band_width, float anchor_span, float surface_width) {
  const float spare = std::max(0.0F, band_width - surface_width);
  switch (placement) {
    case BandPlacement::Plain:
      return 0.0F;
    case BandPlacement::ImageBackdrop:
      // Depends on the surface's width: with a band of 1000 and focus 0.5, a 400 px surface starts
      // at 300 and a 600 px one at 200. Focus 0.9 would give 700 for the 400 px surface, which
      // spare limits to 600.
      return std::round(std::min(spare, std::max(0.0F, focus * band_width - surface_width / 2.0F)));
    case BandPlacement::VectorBackdrop:
      // The surface's width enters only through spare, so the picture holds still while the window
      // grows. With a band of 1000, a span of 600 and focus 0.5, q is 200 for any surface up to
      // 800 px; at 900 px spare pulls it to 100.
      return std::round(std::min({std::max(0.0F, band_width - anchor_span),
                                  std::max(0.0F, focus * band_width - anchor_span / 2.0F), spare}));
  }
  return 0.0F;
}

float band_focus(const ThemeColors& theme) {
  if (!has_backdrop(theme)) return kNoCatalogFocus;
  const BackdropItem* item = find_backdrop(backdrop_catalog(), *theme.backdrop);
  return item != nullptr ? item->focus_x : kNoCatalogFocus;
}

void fill_surface_band(Pixmap& target, const ThemeColors& theme, float s, const PixelRect& surface, float radius) {
  const std::optional<Path> shape = rounded_rect_path(surface.x, surface.y, surface.w, surface.h, radius);
  if (!shape) return;
  const StripSpec& strip = skin_spec().surface.strip;
  const std::uint32_t band_width = saturating_side(std::ceil(strip.width * s));
  // A surface that rounds to no height still asks for one row, since the band is a real picture.
  const std::uint32_t band_height = std::max(1U, saturating_side(std::round(surface.h)));
  std::optional<CachedBand> band;
  if (band_width != 0 && band_width <= kMaxPixmapWidth) band = surface_band(theme, s, {band_width, band_height});
  if (!band) {
    fill_path(target, *shape, Paint{theme.bg});
    return;
  }
  BandPlacement placement = BandPlacement::Plain;
  if (has_backdrop(theme)) {
    placement = theme.catalog_focus ? BandPlacement::ImageBackdrop : BandPlacement::VectorBackdrop;
  }
  const float q = band_offset(placement, band_focus(theme), static_cast<float>(band_width), strip.anchor_span * s,
                              surface.w);
  // The pattern holds a bare pointer into band, which must outlive the fill. With the surface at x
  // = 20 and q = 300, the band starts at −280, so its column 300 falls on the surface's left edge.
  const ImagePattern pattern{band->image.get(), FilterQuality::Nearest, 1.0F,
                             Transform::translate(surface.x - q, surface.y)};
  fill_path(target, *shape, Paint{pattern});
}

}  // namespace tavn
