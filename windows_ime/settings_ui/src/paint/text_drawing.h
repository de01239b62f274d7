// SPDX-License-Identifier: Apache-2.0
#pragma once
// How every settings painter puts a text on the window: at a baseline, with its direction taken
// from the text unless the caller knows better, or centred vertically on a line by its ink.
#include <cstdint>
#include <string_view>

#include "gfx/bidi_lines.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"

namespace tavn::settings_paint {

// Weight 0 regular, 1 medium, 2 bold. A run without a usable font shows no glyphs.
void draw_text_at(Pixmap& target, FontStore& fonts, std::string_view text, float x, float baseline, float size,
                  const Color& colour, std::uint8_t weight = 0, BaseDirection base = BaseDirection::Automatic);

// The baseline that centres the text's ink on y: y − (top + bottom) / 2, with the estimated ink
// of a text that has none.
float centred_baseline(FontStore& fonts, std::string_view text, float size, float y, std::uint8_t weight = 0);

void draw_text_centred_on(Pixmap& target, FontStore& fonts, std::string_view text, float x, float y, float size,
                          const Color& colour, std::uint8_t weight = 0);

}  // namespace tavn::settings_paint
