// SPDX-License-Identifier: Apache-2.0
#pragma once
// Code point texts for the script conversions, which walk their input with CodePointWalk (base):
// they must never fail and must copy what they do not convert byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

// Decodes well-formed parts; an ill-formed byte becomes U+FFFD.
inline std::u32string decode_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    char32_t c = walk.next(bytes);
    out.push_back(c == kNoCodePoint ? U'\uFFFD' : c);
  }
  return out;
}

// Appends the UTF-8 form; a value that is no Unicode scalar value is written as U+FFFD.
inline void append_code_points(std::string& out, std::u32string_view code_points) {
  for (char32_t c : code_points) {
    bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    append_utf8(out, scalar ? c : U'\uFFFD');
  }
}

}  // namespace tavn
