// SPDX-License-Identifier: Apache-2.0
#pragma once
// The emoji window's sample frame at 150 %: what shows through the frame's transparent hole is
// painted under it — the content window's region and the search box with its ring.
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn {

// The content window's size inside the frame, in pixels at 150 %.
inline constexpr float kEmojiFrameWidth = 510.0F;
inline constexpr float kEmojiFrameHeight = 360.0F;

// The window region: 1 px inside the card, filled without anti-aliasing as a window region's
// staircase edge would show it.
void fill_emoji_window_region(Pixmap& target, float margin, float radius, const Color& fill);

// The search box in the accent tint and its 1-px anti-aliased ring in the accent.
void paint_emoji_search_box(Pixmap& target, float margin, const ThemeColors& palette);

}  // namespace tavn
