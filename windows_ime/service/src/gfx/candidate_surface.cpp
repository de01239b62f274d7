// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>

#include "gfx/candidate_band.h"
#include "gfx/candidate_band_cache.h"
#include "gfx/candidate_skins.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};

std::optional<Path> rounded(const PixelRect& r, float radius) { return rounded_rect_path(r.x, r.y, r.w, r.h, radius); }

PixelRect inset_by(const PixelRect& r, float d) { return {r.x + d, r.y + d, r.w - 2.0F * d, r.h - 2.0F * d}; }

// The surface inside the shadow ring of a W × H picture; a half size below 0 counts as 0.
PixelRect surface_rect(const Pixmap& target, float s) {
  const auto w = static_cast<float>(target.width());
  const auto h = static_cast<float>(target.height());
  const float i = std::fmin(kSurfaceInsetDips * s, std::fmin(std::max(0.0F, (w - 1.0F) / 2.0F),
                                                             std::max(0.0F, (h - 1.0F) / 2.0F)));
  return {i, i, w - 2.0F * i, h - 2.0F * i};
}

// Three layers that together reach the skin's shadow alpha, each reaching further out.
void paint_shadow(Pixmap& target, const PixelRect& surface, float radius, float alpha, float s) {
  const ShadowSpec& shadow = skin_spec().surface.shadow;
  const float total = std::isfinite(alpha) ? std::clamp(alpha, 0.0F, 0.99F) : 0.0F;
  const float layer = std::round((1.0F - std::cbrt(1.0F - total)) * 255.0F) / 255.0F;
  if (!(layer > 0.0F)) return;
  for (int k = 1; k <= 3; ++k) {
    const float o = shadow.blur * s * static_cast<float>(k) / 3.0F;
    fill_rounded_rect_quad(target, surface.x - o, surface.y + shadow.offset_y * s - o, surface.w + 2.0F * o,
                           surface.h + 2.0F * o, radius + o, at_alpha(kBlack, layer));
  }
}

void paint_border(Pixmap& target, const ThemeColors& theme, const PixelRect& surface, float radius, float s) {
  const float line = std::round(std::max(s, 1.0F));
  const float d = line / 2.0F;
  if (const auto border = rounded(inset_by(surface, d), std::max(0.0F, radius - d))) {
    stroke_path(target, *border, Paint{theme.border}, Stroke{line, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
  const float e = line + 0.5F;
  paint_inner_highlight(target, inset_by(surface, e), std::max(0.0F, radius - e), theme.highlight);
}

bool finite_box(float x, float y, float w, float h) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(x + w) && std::isfinite(y + h);
}

std::optional<Path> ornament_path(BubbleStyle style, const PixelRect& surface, float s) {
  const float i = surface.x;
  const float width = surface.w;
  const float bottom = surface.y + surface.h;
  PathBuilder b;
  switch (style) {
    case BubbleStyle::Cloud: {
      const float right = i + width;
      for (const float from_right : {29.0F, 60.0F, 91.0F}) {
        const float left = right - from_right * s;
        const float top = i - 7.0F * s;
        if (finite_box(left, top, 44.0F * s, 18.0F * s)) add_oval(b, left, top, 44.0F * s, 18.0F * s);
      }
      break;
    }
    case BubbleStyle::Paper: {
      const float step = 13.0F * s;
      if (!(step > 0.0F) || !std::isfinite(step)) break;
      // Stops where x no longer advances, as a step far smaller than x would loop for ever.
      for (float x = i + 3.0F * s; x < width && x + step > x; x += step) {
        b.move_to(x, bottom - 2.5F * s);
        b.line_to(x + 5.0F * s, bottom - 2.7F * s);
      }
      break;
    }
    case BubbleStyle::Glass: {
      const float u = 0.72F * width + i;
      for (const float shift : {0.0F, 5.0F, 10.0F}) {
        b.move_to(u + shift * s, bottom);
        b.line_to(u + (22.0F + shift) * s, i);
      }
      break;
    }
  }
  return std::move(b).finish();
}

// Drawn only inside the surface, so the cloud tops cut off at its edge.
void paint_ornaments(Pixmap& target, const ThemeColors& theme, const PixelRect& surface, float radius, float s) {
  if (!theme.bubble) return;
  const BubbleStyle style = theme.bubble->style;
  const auto clip = rounded(inset_by(surface, s), std::max(0.0F, radius - s));
  const auto path = ornament_path(style, surface, s);
  if (!clip || !path) return;
  std::optional<Mask> mask = Mask::create(target.width(), target.height());
  if (!mask) return;
  fill_mask(*mask, *clip, true);
  const Color colour = style == BubbleStyle::Glass ? at_alpha(kWhite, theme.dark ? 0.15F : 0.7F)
                                                   : at_alpha(theme.accent, theme.dark ? 0.12F : 0.09F);
  stroke_path(target, *path, colour, 0.7F * s, &*mask);
}

// Without a backdrop picture or ornaments every layer of the surface (shadow rings, band with its
// sheen, border, highlight) changes only from top to bottom between the rounded corners, so a
// picture that keeps its corner zones and one middle column stands for every width. This is the
// width of each corner zone, or nothing where the surface must be painted whole: a skin with a
// backdrop or ornaments, a picture too narrow to gain, or one wider than the band.
std::optional<std::uint32_t> corner_zone(const Pixmap& target, const ThemeColors& theme, float s, std::uint8_t radius) {
  if (theme.bubble || (theme.backdrop && *theme.backdrop != Backdrop::None)) return std::nullopt;
  if (!(s > 0.0F) || !std::isfinite(s)) return std::nullopt;
  // Past the inset and the corner's radius, with room for the border and the highlight inside it
  // (which is drawn only on a surface wider than them) and a pixel for the anti-aliased edge.
  const float line = std::round(std::max(s, 1.0F));
  const float reach = std::ceil(kSurfaceInsetDips * s + static_cast<float>(radius) * s + 2.0F * line) + 3.0F;
  const float band = std::ceil(skin_spec().surface.strip.width * s);
  const auto width = static_cast<float>(target.width());
  if (!(2.0F * reach + 1.0F < width) || width > band) return std::nullopt;
  return static_cast<std::uint32_t>(reach);
}

// The narrow picture's corner zones at both ends of the target, its middle column repeated between.
void stretch_middle_column(Pixmap& target, const Pixmap& narrow, std::uint32_t zone) {
  const std::uint32_t width = target.width();
  for (std::uint32_t y = 0; y < target.height(); ++y) {
    const auto from = narrow.row(y);
    const auto into = target.row(y);
    std::copy_n(from.begin(), zone, into.begin());
    std::fill(into.begin() + zone, into.begin() + (width - zone), from[zone]);
    std::copy_n(from.begin() + zone + 1, zone, into.begin() + (width - zone));
  }
}

}  // namespace

void stroke_path(Pixmap& target, const Path& path, Color colour, float width, const Mask* mask) {
  stroke_path(target, path, Paint{colour}, Stroke{width, 4.0F, LineCap::Round, LineJoin::Round}, {}, mask);
}

void paint_inner_highlight(Pixmap& target, const PixelRect& rect, float radius, float alpha) {
  if (!(alpha > 0.0F) || !(rect.w > 2.0F) || !(rect.h > 2.0F)) return;
  const auto outline = rounded(rect, radius);
  if (!outline) return;
  const float fade = std::fmax(1.0F, std::fmin(2.0F * radius, rect.h / 2.0F));
  const Color top = at_alpha(kWhite, std::min(alpha, 1.0F));
  LinearGradient gradient{
      {0.0F, rect.y}, {0.0F, rect.y + fade}, {{0.0F, top}, {1.0F, at_alpha(kWhite, 0.0F)}}, SpreadMode::Pad, {}};
  stroke_path(target, *outline, Paint{std::move(gradient)}, Stroke{1.0F, 4.0F, LineCap::Butt, LineJoin::Miter});
}

void paint_whole_candidate_surface(Pixmap& target, const ThemeColors& theme, float s, std::uint8_t radius) {
  const PixelRect surface = surface_rect(target, s);
  const float r = static_cast<float>(radius) * s;
  paint_shadow(target, surface, r, theme.shadow_alpha, s);
  fill_surface_band(target, theme, s, surface, r);
  paint_border(target, theme, surface, r, s);
  paint_ornaments(target, theme, surface, r, s);
}

void paint_candidate_surface(Pixmap& target, const ThemeColors& theme, float s, std::uint8_t radius) {
  const std::optional<std::uint32_t> zone = corner_zone(target, theme, s, radius);
  if (!zone) {
    paint_whole_candidate_surface(target, theme, s, radius);
    return;
  }
  const std::uint32_t narrow_width = 2 * *zone + 1;
  const SurfaceKey key{target.height(), narrow_width, std::bit_cast<std::uint32_t>(s), radius, theme};
  std::optional<SharedBandImage> narrow = find_surface(key);
  if (!narrow) {
    std::optional<Pixmap> painted = Pixmap::create(narrow_width, target.height());
    if (!painted) {
      paint_whole_candidate_surface(target, theme, s, radius);
      return;
    }
    paint_whole_candidate_surface(*painted, theme, s, radius);
    narrow = std::make_shared<const Pixmap>(std::move(*painted));
    keep_surface(key, *narrow);
  }
  stretch_middle_column(target, **narrow, *zone);
}

void paint_expand_button(Pixmap& target, float x, float y, float side, const ThemeColors& theme, bool hover,
                         bool collapse) {
  const float d = side;
  if (hover) fill_rounded_rect(target, x, y, d, d, std::min(d / 3.0F, 6.0F), at_alpha(theme.accent, theme.hover));
  const float cx = x + d / 2.0F;
  const float cy = y + d / 2.0F;
  const float half_w = 0.23F * d;
  // ▾ points down from its top corners, ▴ up from its bottom ones.
  const float ends = collapse ? cy + 0.12F * d : cy - 0.12F * d;
  const float tip = collapse ? cy - 0.12F * d : cy + 0.12F * d;
  PathBuilder b;
  b.move_to(cx - half_w, ends);
  b.line_to(cx, tip);
  b.line_to(cx + half_w, ends);
  if (const auto chevron = std::move(b).finish()) {
    stroke_path(target, *chevron, hover ? theme.text : theme.index, std::max(d / 12.0F, 1.5F));
  }
}

}  // namespace tavn
