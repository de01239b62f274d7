// SPDX-License-Identifier: Apache-2.0
#include "samples/emoji_frame_sample.h"

#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

// Both functions place their shapes from the same margin, the offset of the card inside the frame
// image. The region has to be filled first, since the search box lies within it and would be
// covered.
void fill_emoji_window_region(Pixmap& target, float margin, float radius, const Color& fill) {
  const auto region = rounded_rect_path_alt(margin + 1.0F, margin + 1.0F, kEmojiFrameWidth - 2.0F,
                                            kEmojiFrameHeight - 2.0F, radius - 1.0F);
  if (region) fill_path(target, *region, Paint{fill, BlendMode::SourceOver, false});
}

void paint_emoji_search_box(Pixmap& target, float margin, const ThemeColors& palette) {
  fill_rounded_rect_paint(target, margin + 12.0F, margin + 8.0F, 486.0F, 35.0F, 9.0F, palette.accent_tint);
  // On half pixels, so that the 1-px line covers whole pixels.
  const auto ring = rounded_rect_path_alt(margin + 12.5F, margin + 8.5F, 485.0F, 34.0F, 8.5F);
  // The line reaches from 12 to 498 past the margin, the same outer edges as the fill.
  if (ring) stroke_path(target, *ring, Paint{palette.accent}, Stroke{1.0F, 4.0F});
}

}  // namespace tavn
