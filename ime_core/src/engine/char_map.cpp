// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/char_map.h"

#include "ime_core/base/utf8.h"

namespace tavn {

// Replaces each character that has an entry in the table and copies the rest from its original
// bytes, so input that yields no code point passes through unchanged.
std::string map_text_chars(const CharTable& table, std::string_view text) {
  if (table.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::string_view original;
    const char32_t c = take_code_point(text, original);
    const auto it = c == kNoCodePoint ? table.end() : table.find(c);
    if (it == table.end()) {
      out.append(original);
    } else {
      append_utf8(out, it->second);
    }
  }
  return out;
}

}  // namespace tavn
