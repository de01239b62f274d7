// SPDX-License-Identifier: Apache-2.0
#pragma once
// The syllable, suffix and long-vowel maps, read either way: glyphs to Unicode for the conversion
// to Unicode, Unicode to glyphs for the conversion to glyph codes. Built once, then read-only.
#include <optional>
#include <string_view>

namespace tavn::menksoft_maps {

// The Unicode of a whole run found in the syllable, suffix or long-vowel map (in that order).
std::optional<std::u32string_view> unicode_of_run(std::u32string_view glyphs);

// The glyph codes whose conversion is exactly this Unicode sequence, searched in the same order.
std::optional<std::u32string_view> glyphs_of_word(std::u32string_view unicode);

}  // namespace tavn::menksoft_maps
