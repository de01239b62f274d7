// SPDX-License-Identifier: Apache-2.0
#pragma once
// Traditional-script Mongolian between Unicode and the Menksoft glyph codes U+E234..U+E34F (one
// private-use code per drawn glyph), and two text clean-ups used on the same roads. All of them
// are total: they never fail and copy every character they do not convert.
#include <string>
#include <string_view>

namespace tavn {

// Whether the text holds a glyph code at all.
bool holds_menksoft_codes(std::string_view text);

// Converts every run of glyph codes in the text to Unicode Mongolian; text that holds no glyph
// code comes back byte for byte.
std::string menksoft_to_unicode_text(std::string_view text);

// Converts one run of glyph codes (as cut by menksoft_to_unicode_text) to Unicode code points.
std::u32string menksoft_to_unicode(std::u32string_view run);

// Converts Unicode traditional-script Mongolian to glyph codes; other text passes through.
std::string unicode_to_menksoft_text(std::string_view text);

// Writes U+180E as U+202F where it separates a suffix from its word.
std::string normalize_mongolian_separators(std::string_view text);

// Drops the Arabic combining marks U+064B..U+065F and U+0670.
std::string strip_arabic_marks(std::string_view text);

}  // namespace tavn
