// SPDX-License-Identifier: Apache-2.0
// The candidate window when its content is taller than the window: a fresh surface, the scrolled
// content copied into its inner area, the fixed collapse button and the scrollbar thumb.
#include <algorithm>
#include <cmath>

#include "gfx/candidate_surface.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

// The shortest thumb, in pixels at every scale, so that a long list keeps a thumb to see.
constexpr double kMinThumbLength = 12.0;

// Into window coordinates, clipped to the area inside the inset; a rectangle scrolled out of view
// keeps its x and width and gets no height.
PixelRect scrolled(const PixelRect& r, float offset, float visible, float inset) {
  const float top = std::max(inset, r.y - offset);
  const float bottom = std::min(r.y + r.h - offset, visible - inset);
  return {r.x, top, r.w, std::max(0.0F, bottom - top)};
}

}  // namespace

std::optional<ViewportGeometry> viewport_geometry(std::uint32_t width, const CandidateViewport& viewport, float s,
                                                  std::uint8_t radius) {
  if (width > kMaxPixmapWidth) return std::nullopt;
  const auto w = static_cast<float>(width);
  const double visible = viewport.visible;
  const double full = viewport.full;
  const auto v = static_cast<float>(visible);
  ViewportGeometry g;
  g.inset = std::fmin(kSurfaceInsetDips * s,
                      std::fmin(std::max(0.0F, (w - 1.0F) / 2.0F), std::max(0.0F, (v - 1.0F) / 2.0F)));
  const double m = g.inset;
  const float border = std::round(std::max(s, 1.0F)) + 1.0F;
  const float edge = g.inset + border;
  g.inner = {edge, edge, w - 2.0F * edge, v - 2.0F * edge};
  g.inner_radius = std::max(0.0F, static_cast<float>(radius) * s - border);

  const double natural = std::min(std::max(full > 0.0 ? visible * visible / full : visible, kMinThumbLength), visible);
  const double length = std::min(natural, visible - 2.0 * m);
  const double travel = full > visible ? static_cast<double>(viewport.offset) / (full - visible) : 0.0;
  // Kept above the bottom inset as it is below the top one: at the end of the content the thumb
  // ends where the inner area does, not in the shadow ring.
  const double top = std::min(std::max(m, (visible - natural) * travel), std::max(m, visible - m - length));
  g.thumb = {w - g.inset - 3.0F * s, static_cast<float>(top), 2.0F * s, static_cast<float>(std::max(0.0, length))};
  g.thumb_radius = s;
  return g;
}

std::optional<CandidateLayout> present_candidate_viewport(const CandidateLayout& content,
                                                          const CandidateViewport& viewport, const ThemeColors& theme) {
  const float s = content.scale;
  const std::uint32_t width = content.pixmap.width();
  const std::optional<ViewportGeometry> g = viewport_geometry(width, viewport, s, content.radius);
  if (!g) return std::nullopt;
  const std::optional<Path> inner = rounded_rect_path(g->inner.x, g->inner.y, g->inner.w, g->inner.h, g->inner_radius);
  if (!inner) return std::nullopt;
  const std::uint32_t height = std::max(viewport.visible, 1U);
  std::optional<Pixmap> picture = Pixmap::create(width, height);
  std::optional<Mask> mask = Mask::create(width, height);
  if (!picture || !mask) return std::nullopt;

  paint_candidate_surface(*picture, theme, s, content.radius);
  fill_mask(*mask, *inner, true);
  draw_pixmap(*picture, 0, 0, content.pixmap, 1.0F, BlendMode::Source, FilterQuality::Nearest, {}, &*mask);
  if (content.collapse_button) {
    const PixelRect& square = content.collapse_button->square;
    paint_expand_button(*picture, square.x, square.y, square.w, theme, content.collapse_button->hover != 0, true);
  }
  fill_rounded_rect(*picture, g->thumb.x, g->thumb.y, g->thumb.w, g->thumb.h, g->thumb_radius, theme.index);

  const auto offset = static_cast<float>(viewport.offset);
  const auto visible = static_cast<float>(viewport.visible);
  CandidateLayout out{std::move(*picture), {}, content.expand_button, content.collapse_button, s, content.radius};
  out.cells.reserve(content.cells.size());
  for (const PixelRect& cell : content.cells) out.cells.push_back(scrolled(cell, offset, visible, g->inset));
  if (!content.collapse_button) {
    out.expand_button.rect = scrolled(content.expand_button.rect, offset, visible, g->inset);
    out.expand_button.present = content.expand_button.present != 0 && out.expand_button.rect.h > 0.0F ? 1 : 0;
  }
  return out;
}

}  // namespace tavn
