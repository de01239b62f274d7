// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one form in which catalog keywords and typed queries are compared: byte for byte after this
// normalization, so a search needs no case folding of its own.
#include <string>
#include <string_view>

namespace tavn {

// text with every occurrence of first or second replaced by one space (U+0020).
std::string replace_chars_with_space(std::string_view text, char32_t first, char32_t second);

// Whether c is one of the white-space characters keywords are split on: U+0009..U+000D, U+0020,
// U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_keyword_space(char32_t c);

// "|" and U+0001 become spaces, runs of keyword white space become one space with none at the
// ends, and the result is lower-cased by Unicode's full mapping (root locale, no language rules).
std::string normalize_keyword(std::string_view text);

}  // namespace tavn
