// SPDX-License-Identifier: Apache-2.0
#include "paint/text_drawing.h"

#include "gfx/text_draw.h"
#include "layout/text_fitting.h"

namespace tavn::settings_paint {

// Passes single lines of text to draw_text_line and centres them vertically by their measured ink
// rather than by font metrics.
void draw_text_at(Pixmap& target, FontStore& fonts, std::string_view text, float x, float baseline, float size,
                  const Color& colour, std::uint8_t weight, BaseDirection base) {
  draw_text_line(target, fonts, text, x, baseline, size, colour, base, weight);
}

// Ink is measured relative to the baseline: a top of -9 and a bottom of 3 around y 20 give a
// baseline of 23.
float centred_baseline(FontStore& fonts, std::string_view text, float size, float y, std::uint8_t weight) {
  const auto ink = settings_layout::ink_extent(fonts, text, size, weight);
  return y - (ink.top + ink.bottom) / 2;
}

// Measuring and drawing must use the same size and weight, or the ink ends up off y.
void draw_text_centred_on(Pixmap& target, FontStore& fonts, std::string_view text, float x, float y, float size,
                          const Color& colour, std::uint8_t weight) {
  draw_text_at(target, fonts, text, x, centred_baseline(fonts, text, size, y, weight), size, colour, weight);
}

}  // namespace tavn::settings_paint
