#pragma once
// Character walks over word and key texts. Texts of older lexicons are not checked for UTF-8 at
// open, so a byte that begins no well-formed sequence counts as one character of its own and
// decodes to no code point: the walks never read past the text whatever it holds.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn::text_chars {

inline constexpr char32_t kNoCodePoint = 0xFFFFFFFFu;

inline std::size_t length_at(std::string_view text) {
  std::size_t n = utf8_sequence_length(text);
  return n != 0 ? n : 1;
}

// Decodes the character at the start of a non-empty text and advances past it.
inline char32_t take(std::string_view& text) {
  if (utf8_sequence_length(text) == 0) {
    text.remove_prefix(1);
    return kNoCodePoint;
  }
  return next_code_point(text);
}

// The number of characters, each ill-formed byte counting as one.
inline std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size(); at += length_at(text.substr(at))) ++n;
  return n;
}

// Calls fn(prefix) for the prefixes of 1 to max_chars characters, shortest first.
template <class Fn>
void for_each_prefix(std::string_view text, std::size_t max_chars, Fn&& fn) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < max_chars && end < text.size(); ++k) {
    end += length_at(text.substr(end));
    fn(text.substr(0, end));
  }
}

// A text of space-separated words joined again with the engine's word joiner.
inline std::string join_spaced_words(std::string_view text, std::string_view joiner) {
  if (joiner == " ") return std::string(text);
  std::string joined;
  joined.reserve(text.size() + 2 * joiner.size());
  for (char c : text) {
    if (c == ' ') {
      joined.append(joiner);
    } else {
      joined.push_back(c);
    }
  }
  return joined;
}

}  // namespace tavn::text_chars
