// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything of the candidate window that is not a candidate: the surface (drop shadow, the band
// fill, the border with its inner highlight, the bubble skins' ornaments), the expand and collapse
// button, and the scrolled viewport with its thumb. s is the scale (DPI / 96); lengths passed in
// are pixels.
#include <cstdint>
#include <optional>

#include "gfx/candidate_window_layout.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// The ring around the surface that holds its shadow, in DIPs.
inline constexpr float kSurfaceInsetDips = 4.0F;

// Round caps and joins, miter limit 4, source-over; through the mask when one is given.
void stroke_path(Pixmap& target, const Path& path, Color colour, float width, const Mask* mask = nullptr);

// A light line along the top edge of the rounded rectangle that fades out downwards.
void paint_inner_highlight(Pixmap& target, const PixelRect& rect, float radius, float alpha);

// Onto a new (clear) picture; radius is the corner radius in DIPs. A plain skin's surface is made
// once per height and stretched to the width, as it is painted on every key.
void paint_candidate_surface(Pixmap& target, const ThemeColors& theme, float s, std::uint8_t radius);
// The same surface painted layer by layer at its full width: what the stretched one stands for.
void paint_whole_candidate_surface(Pixmap& target, const ThemeColors& theme, float s, std::uint8_t radius);

// The chevron of the square (x, y, side): ▾ to expand, ▴ to collapse, on a hover fill when hovered.
void paint_expand_button(Pixmap& target, float x, float y, float side, const ThemeColors& theme, bool hover,
                         bool collapse);

// Where the scrolled window shows its content and its thumb, in window pixels.
struct ViewportGeometry {
  float inset = 0.0F;  // the surface's inset, kept clear of cells and the thumb
  PixelRect inner;     // the content shows through this rounded rectangle
  float inner_radius = 0.0F;
  PixelRect thumb;
  float thumb_radius = 0.0F;
};

// Nothing for a width beyond what a picture can hold.
std::optional<ViewportGeometry> viewport_geometry(std::uint32_t width, const CandidateViewport& viewport, float s,
                                                  std::uint8_t radius);

// The window's picture when it shows `visible` of `full` pixels of content scrolled by `offset`:
// content is the whole content's layout, its picture already drawn at that offset. Nothing when the
// width is beyond a picture's or the inner area cannot be built.
std::optional<CandidateLayout> present_candidate_viewport(const CandidateLayout& content,
                                                          const CandidateViewport& viewport, const ThemeColors& theme);

}  // namespace tavn
