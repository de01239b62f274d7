// SPDX-License-Identifier: Apache-2.0
#include "gfx/word_wrap.h"

#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {

// Fills lines greedily: characters gather into a word until ends_wrap_word accepts one, then
// place_word measures the whole candidate line through the caller's line_width.
bool ends_wrap_word(char32_t c) {
  return c == U'\t' || c == U'\n' || c == U'\r' || c == U' ' || c == 0x0F0B || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::vector<std::string> wrap_words(std::string_view text, float width,
                                    const std::function<float(std::string_view)>& line_width) {
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  const auto place_word = [&] {
    // An empty line takes any word, so an overwide one leaves no blank line before it.
    if (!line.empty() && line_width(line + word) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += word;
    word.clear();
  };
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t before = rest.size();
    const char32_t c = next_code_point(rest);
    // Copies the bytes next_code_point consumed, so the text stays as it was.
    word.append(text.substr(text.size() - before, before - rest.size()));
    if (!ends_wrap_word(c)) continue;
    place_word();
    if (c == U'\n') {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!word.empty()) place_word();
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace tavn
