// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a run's ink lies, both ways: the painters' ink extent gives only its height, and a glyph
// centred on a tile needs its width as well.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/path.h"
#include "language/language.h"

namespace tavn::icons {

// The outlines' box, in pixels, of the run draw_text_run draws with its pen at x = 0 on
// baseline 0 (y downward). Nothing when no glyph has an outline, and when a character is in none
// of the run's fonts: the missing-glyph box would be drawn in its place.
std::optional<Rect> run_ink_box(FontStore& store, Language language, std::string_view text, float size, bool rtl,
                                std::uint8_t weight);

}  // namespace tavn::icons
