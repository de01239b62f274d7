// SPDX-License-Identifier: Apache-2.0
#pragma once
// The back and front vowel letters of the languages with vowel harmony, shared by the typo
// harmony filter and the stem classes of the suffix suggestions.
#include <algorithm>
#include <span>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn::harmony_letters {

struct HarmonySets {
  std::span<const char32_t> back;
  std::span<const char32_t> front;
};

inline constexpr char32_t kMnCyrlBack[] = {0x0430, 0x043E, 0x0443, 0x044F, 0x0451, 0x044B};
inline constexpr char32_t kMnCyrlFront[] = {0x044D, 0x04E9, 0x04AF, 0x0435};
inline constexpr char32_t kMvfBack[] = {0x1820, 0x1823, 0x1824};
inline constexpr char32_t kMvfFront[] = {0x1821, 0x1825, 0x1826};
inline constexpr char32_t kUgBack[] = {0x0627, 0x0648, 0x06C7};
inline constexpr char32_t kUgFront[] = {0x06D5, 0x06D0, 0x06C6, 0x06C8};
// Kazakh's harmony shows in its consonants and the hamza sign as much as in its vowels.
inline constexpr char32_t kKkArabBack[] = {0x063A, 0x0642};
inline constexpr char32_t kKkArabFront[] = {0x0643, 0x0674, 0x06AF, 0x06D5};

// The vowel letters of mn_cyrl, mvf and ug; nothing for any other language.
inline HarmonySets vowel_sets(std::string_view language) {
  if (language == "mn_cyrl") return {kMnCyrlBack, kMnCyrlFront};
  if (language == "mvf") return {kMvfBack, kMvfFront};
  if (language == "ug") return {kUgBack, kUgFront};
  return {};
}

inline bool holds(std::span<const char32_t> set, char32_t c) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

inline bool holds_any(std::string_view text, std::span<const char32_t> set) {
  while (!text.empty()) {
    if (holds(set, take_code_point(text))) return true;
  }
  return false;
}

}  // namespace tavn::harmony_letters
