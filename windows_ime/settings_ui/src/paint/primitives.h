// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small drawing operations every settings painter shares: solid boxes, the rounded rectangle
// with quadratic corners that every rounded shape is, the application icon, the caption glyphs,
// an open sheet composed over the page, the backdrop band's picture and a skin's palette. Device
// pixels; straight-alpha colours. A shape that cannot be built is silently not drawn.
#include <cstdint>
#include <memory>
#include <optional>

#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"

namespace tavn::settings_paint {

using settings_layout::Rect;

// Not anti-aliased; a box thinner than a pixel is widened to one, a non-finite or huge one is not
// drawn.
void fill_box(Pixmap& target, const Rect& box, const Color& colour);

// Corners are quadratic curves with the control point on the corner; the radius is kept to
// 0..half the sides (a half side that is not a number is left out of that).
std::optional<Path> rounded_box_path(const Rect& box, float radius);
void fill_rounded_rect(Pixmap& target, const Rect& box, float radius, const Color& colour);
// The stroke lies inside the box: the outline is inset by half the width.
void stroke_rounded_rect(Pixmap& target, const Rect& box, float radius, float width, const Color& colour);

// The application icon scaled into the box and clipped to its rounded rectangle; nothing when the
// icon could not be decoded.
void draw_app_icon(Pixmap& target, const Rect& box, float radius);
// A picture stretched over the box and clipped to its rounded rectangle; nothing for no picture.
void draw_rounded_picture(Pixmap& target, const Pixmap* picture, const Rect& box, float radius);

enum class CaptionGlyph : std::uint8_t { Minimize = 0, Maximize = 1, Close = 2 };
// The glyph's segments as one path and the width they are stroked with: max(1, R(scale)), centred
// on pixel centres when that width is odd and on pixel corners otherwise.
struct CaptionGlyphPath {
  std::optional<Path> path;
  float stroke_width = 1.0F;
};
CaptionGlyphPath caption_glyph_path(CaptionGlyph glyph, bool restored, const Rect& box, float scale);
// Centred in the button's box; restored draws the restore glyph instead of the maximize square.
void draw_caption_glyph(Pixmap& target, CaptionGlyph glyph, bool restored, const Rect& box, const Color& colour,
                        float scale);

// Darkens the page under an open sheet and puts the sheet, painted in window coordinates into a
// window-sized picture, on top inside its rounded box.
void paint_sheet_panel(Pixmap& target, const Pixmap& sheet, const Rect& sheet_box, float scale,
                       const ToolWindowColors& colours);
// The two halves of it: the page beneath darkened, and the sheet put in its rounded box with its
// outline. A window that keeps the darkened page between frames paints only the second.
void dim_under_sheet(Pixmap& target, const ToolWindowColors& colours);
void paint_sheet_box(Pixmap& target, const Pixmap& sheet, const Rect& sheet_box, float scale,
                     const ToolWindowColors& colours);

// The backdrop with that index (0 none, 1 grassland … 11 garden) rendered at the size; none for 0,
// an index the catalog lacks, or a failed render.
std::shared_ptr<const Pixmap> backdrop_band_image(std::uint8_t backdrop, std::uint32_t width, std::uint32_t height);

// 0 follows the system's app theme, 1 light, anything else dark. A skin index past the skins takes
// the first.
ThemeColors skin_palette_for_mode(std::uint8_t theme_mode, std::uint8_t skin);

}  // namespace tavn::settings_paint
