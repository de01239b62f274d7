// SPDX-License-Identifier: Apache-2.0
#pragma once
// Solid-colour shapes the tool windows' painters share (the batch OCR window, the voice HUD, the
// translation window, the status bar): anti-aliased, source-over, non-zero winding, no transform.
// Plain rectangles are gfx/rect_fill.h's fill_rect_path.
#include <cstdint>

#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/tool_labels.h"

namespace tavn {

// The rounded rectangle of rounded_rect_path_alt; nothing when no path can be made for it.
void fill_tool_round_rect(Pixmap& target, const PixelBox& rect, float radius, const Color& colour);

// A line of width inside rect: the path is rect inset by width / 2 on every side with the radius
// as given; miter limit 4, butt caps, miter joins.
void stroke_round_rect_inset(Pixmap& target, const PixelBox& rect, float radius, const Color& colour, float width);

// Finishes the path and strokes it: miter limit 4, round caps and joins. Nothing for an empty path
// or one that is only a move.
void stroke_round_path(Pixmap& target, PathBuilder&& path, const Color& colour, float width);

// The plain stroke of a finished path: butt caps, miter joins, miter limit 4. The buttons' icons
// are drawn with it.
void stroke_path_width(Pixmap& target, const Path& path, const Color& colour, float width);

// 0x00BBGGRR of the channels, each v × 255 + 0.5 clamped to [0, 255] and truncated; alpha ignored.
std::uint32_t color_to_rgba8(const Color& colour);

}  // namespace tavn
