/*
 * Draws syllable ids and word lengths from the caller's generator, and spells a serial number as
 * CJK text in UTF-8.
 */
#include "engine_fixture/synthetic_zh.h"

#include <algorithm>

namespace tavn::testdata {

SyllableId skewed_syllable(std::mt19937& random, std::size_t count) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double x = u(random);
  // Squaring x crowds the draws toward 0: with count 400, x = 0.5 gives 100, so half of them land
  // in the first quarter.
  return static_cast<SyllableId>(std::min<std::size_t>(count - 1, static_cast<std::size_t>(count * x * x)));
}

int syllable_count(std::mt19937& random) {
  const std::uint32_t r = random() % 100;
  return r < 4 ? 1 : r < 64 ? 2 : r < 89 ? 3 : 4;
}

std::string cjk_word_text(int n, std::size_t serial) {
  constexpr std::size_t kCharacters = 20992;  // U+4E00..U+9FFF
  std::string text;
  for (int i = 0; i < n; ++i) {
    // The serial's base-20992 digits, lowest first: 20992 with n = 2 gives U+4E00 U+4E01. Serials
    // from 20992^n up repeat earlier texts.
    const char32_t c = 0x4E00 + static_cast<char32_t>(serial % kCharacters);
    serial /= kCharacters;
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

}  // namespace tavn::testdata
