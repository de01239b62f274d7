// SPDX-License-Identifier: Apache-2.0
#pragma once
// Character steps over word and key texts. Texts of older lexicons are not checked for UTF-8 at
// open, so the steps walk with char_length_at (base), which never reads past the text.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn::text_chars {

// Calls fn(prefix) for the prefixes of 1 to max_chars characters, shortest first.
template <class Fn>
void for_each_prefix(std::string_view text, std::size_t max_chars, Fn&& fn) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < max_chars && end < text.size(); ++k) {
    end += char_length_at(text.substr(end));
    fn(text.substr(0, end));
  }
}

// The first `chars` characters of text, all of it when it is shorter.
inline std::string_view first_chars(std::string_view text, std::size_t chars) {
  std::size_t end = 0;
  for (std::size_t k = 0; k < chars && end < text.size(); ++k) end += char_length_at(text.substr(end));
  return text.substr(0, end);
}

// True when text has more than `chars` characters.
inline bool longer_than(std::string_view text, std::size_t chars) { return first_chars(text, chars).size() < text.size(); }

template <class Pred>
bool any_char(std::string_view text, Pred&& pred) {
  while (!text.empty()) {
    if (pred(take_code_point(text))) return true;
  }
  return false;
}

// A-Z and a-z only; true for the empty text.
inline bool is_ascii_letters(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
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
