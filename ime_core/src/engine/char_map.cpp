#include "ime_core/engine/char_map.h"

#include "text_chars.h"

namespace tavn {

std::string map_text_chars(const CharTable& table, std::string_view text) {
  if (table.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = text_chars::length_at(text);
    const std::string_view original = text.substr(0, length);
    const char32_t c = text_chars::take(text);
    const auto it = c == text_chars::kNoCodePoint ? table.end() : table.find(c);
    if (it == table.end()) {
      out.append(original);
    } else {
      append_utf8(out, it->second);
    }
  }
  return out;
}

}  // namespace tavn
