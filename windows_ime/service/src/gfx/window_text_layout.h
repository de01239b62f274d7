// SPDX-License-Identifier: Apache-2.0
#pragma once
// DrawTextW's layout of a text in one font: lines cut at line feeds, wrapped to the rectangle's
// width or kept to one line cut with "…", left or right aligned, read left to right or right to
// left, and drawn in a picture clipped to the rectangle. Ampersands are drawn as they are: the
// programs never ask for prefix underlines.
#include <cstdint>
#include <string_view>
#include <vector>

#include "gfx/pixmap.h"
#include "gfx/text_draw.h"
#include "gfx/window_font_faces.h"
#include "platform/window_system/window_types.h"

namespace tavn {

struct WindowTextFont {
  const FontFace* own = nullptr;  // the family's face; null: the default chain alone
  float em = 0.0F;
  std::int32_t ascent = 0;
  std::int32_t line_height = 0;  // ascent + descent: DrawTextW adds no leading between lines
  std::uint8_t weight = 0;       // the painters' weight: 2 for bold
};

// The font of a CreateFontW description; none when the store has no font at all.
std::optional<WindowTextFont> window_text_font(WindowFontFaces& faces, const FontDescription& font);

struct WindowTextLayout {
  std::vector<ShapedLine> lines;
  std::int32_t line_height = 0;
  std::int32_t ascent = 0;
  float width = 0.0F;  // the widest line
  std::int32_t height() const { return static_cast<std::int32_t>(lines.size()) * line_height; }
};

// The lines of text in the rectangle's width, by the DrawTextW format (kDtSingleLine,
// kDtWordBreak, kDtEndEllipsis, kDtRtlReading).
WindowTextLayout layout_window_text(FontStore& store, const WindowTextFont& font, std::string_view text,
                                    std::int32_t width, std::uint32_t format);

// The lines drawn in the rectangle (kDtRight, kDtVCenter), nothing outside it. origin: where the
// target's top left pixel lies in the rectangle's coordinates.
void draw_window_text(Pixmap& target, WindowPoint origin, const WindowTextLayout& layout, WindowRect rect,
                      std::uint32_t format, const Color& colour);

}  // namespace tavn
