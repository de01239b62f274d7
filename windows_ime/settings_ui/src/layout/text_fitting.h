// SPDX-License-Identifier: Apache-2.0
#pragma once
// Fitting texts into pixel widths, for every layout and painter of the settings window: a width
// that never fails, shortening with an ellipsis, and wrapping at word and ideograph boundaries.
// Sizes are pixels; weight 0 regular, 1 medium, 2 bold.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"

namespace tavn::settings_layout {

// The shaped width at the weight, else at weight 0, else the estimate of 0.7 × size per ASCII
// code point and 1.0 × size per other one.
float text_width(FontStore& fonts, std::string_view text, float size, std::uint8_t weight);
// How many times this thread has called text_width, so that a test can count measurements.
std::uint64_t text_width_calls_on_this_thread();

// The text when it fits, else its longest prefix (in code points) that fits with "…" after it;
// "…" alone when nothing does, even if "…" is wider than the limit.
std::string ellipsize_text(FontStore& fonts, std::string_view text, float max_width, float size,
                           std::uint8_t weight);

// Lines no wider than max(max_width, size) where words allow: a word ends after white space, a
// tsheg or an ideograph, a line feed forces a break, and a word wider than the limit stands alone.
// Lines lose their trailing white space. Weight 0 is wrap_words_regular.
std::vector<std::string> wrap_words(FontStore& fonts, std::string_view text, float max_width, float size,
                                    std::uint8_t weight);

// The regular-weight wrap, whose words also end after every other Unicode space; a line that
// overflows is kept even when trimming empties it, an empty line at a line feed is not.
std::vector<std::string> wrap_words_regular(FontStore& fonts, std::string_view text, float max_width, float size);

// The ink of the text relative to its baseline (top negative); −0.8 × size and 0.2 × size when
// it has none, so that a text without fonts still centres.
struct InkSpan {
  float top = 0.0F;
  float bottom = 0.0F;
};
InkSpan ink_extent(FontStore& fonts, std::string_view text, float size, std::uint8_t weight);

// A code point of U+1800–U+18AF: the text is traditional Mongolian and stands vertically.
bool has_mongolian_letters(std::string_view text);

}  // namespace tavn::settings_layout
