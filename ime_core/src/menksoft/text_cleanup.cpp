// SPDX-License-Identifier: Apache-2.0
// The two clean-ups that share the Menksoft conversion's roads.
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {

namespace {

bool is_mongolian_letter(char32_t c) { return c >= 0x1820 && c <= 0x1877; }

}  // namespace

std::string normalize_mongolian_separators(std::string_view text) {
  // U+180E is E1 A0 8E; text without it comes back as it is.
  if (text.find("\xE1\xA0\x8E") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    char32_t c = walk.next(bytes);
    if (c == 0x180E && !walk.done()) {
      CodePointWalk ahead = walk;
      std::string_view ignored;
      char32_t x = ahead.next(ignored);
      bool letter_after_x = !ahead.done() && is_mongolian_letter(ahead.next(ignored));
      if ((is_mongolian_letter(x) && letter_after_x) || (x >= 0x1822 && x <= 0x1877 && !letter_after_x)) {
        out.append("\xE2\x80\xAF");  // U+202F
        continue;
      }
    }
    out.append(bytes);
  }
  return out;
}

std::string strip_arabic_marks(std::string_view text) {
  // U+064B..U+065F are D9 8B..D9 9F and U+0670 is D9 B0; D9 is never a continuation byte, so the
  // pairs can be dropped without decoding the rest.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xD9 && i + 1 < text.size()) {
      auto b = static_cast<unsigned char>(text[i + 1]);
      if ((b >= 0x8B && b <= 0x9F) || b == 0xB0) {
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace tavn
