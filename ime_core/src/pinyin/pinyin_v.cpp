// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/pinyin_v.h"

namespace tavn {

std::string normalize_pinyin_v(std::string_view text) {
  std::string out(text);
  // Looking at the input byte before each v is exact: j, q, x, y and v are ASCII, and an ASCII
  // byte is never part of a longer UTF-8 sequence.
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != 'v') continue;
    const char before = text[i - 1];
    if (before == 'j' || before == 'q' || before == 'x' || before == 'y') out[i] = 'u';
  }
  return out;
}

}  // namespace tavn
