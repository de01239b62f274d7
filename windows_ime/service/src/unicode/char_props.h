// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Unicode character properties and the case mapping that the key rules judge typed text by,
// from ICU's character database.
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

bool is_white_space(char32_t c);  // White_Space
bool is_alphabetic(char32_t c);   // Alphabetic
bool is_numeric(char32_t c);      // general categories Nd, Nl and No
bool is_uppercase(char32_t c);    // Uppercase

// White_Space other than the no-break spaces U+00A0, U+2007 and U+202F.
bool is_breaking_white_space(char32_t c);

// text without the characters drop holds at either end; a byte that begins no well-formed
// sequence is never dropped.
template <class Drop>
std::string_view trim_where(std::string_view text, Drop drop) {
  std::string_view rest = text;
  std::size_t start = 0;
  while (!rest.empty()) {
    std::string_view bytes;
    const char32_t c = take_code_point(rest, bytes);
    if (c == kNoCodePoint || !drop(c)) break;
    start += bytes.size();
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t begin = end - 1;
    while (begin > start && !is_char_boundary(text, begin)) --begin;
    std::string_view tail = text.substr(begin, end - begin);
    const char32_t c = take_code_point(tail);
    if (c == kNoCodePoint || !tail.empty() || !drop(c)) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

inline std::string_view trim_white_space(std::string_view text) { return trim_where(text, is_white_space); }
inline std::string_view trim_breaking_white_space(std::string_view text) {
  return trim_where(text, is_breaking_white_space);
}

// The full upper-case mapping (one character may become several, ß becomes SS), without a
// locale's special rules. Ill-formed UTF-8 comes back unchanged.
std::string to_upper_full(std::string_view text);

}  // namespace tavn
