// SPDX-License-Identifier: Apache-2.0
#include "language/case_suffix.h"

#include <algorithm>
#include <array>
#include <span>

namespace tavn {
namespace {

constexpr std::u32string_view kSuffix1[] = {U"ᠶᠢᠨ", U"ᠤᠨ", U"ᠤ", U"ᠦᠨ", U"ᠦ"};
constexpr std::u32string_view kSuffix2[] = {U"ᠶᠢ", U"ᠢ"};
constexpr std::u32string_view kSuffix3[] = {U"ᠳᠤ", U"ᠲᠤ", U"ᠳᠦ", U"ᠲᠦ"};
constexpr std::u32string_view kSuffix4[] = {U"ᠪᠠᠷ", U"ᠢᠶᠠᠷ", U"ᠪᠡᠷ", U"ᠢᠶᠡᠷ"};
constexpr std::u32string_view kSuffix5[] = {U"ᠪᠠᠨ", U"ᠢᠶᠠᠨ", U"ᠪᠡᠨ", U"ᠢᠶᠡᠨ"};
constexpr std::u32string_view kSuffix6[] = {U"ᠳᠠᠭᠠᠨ", U"ᠲᠠᠭᠠᠨ", U"ᠳᠡᠭᠡᠨ", U"ᠲᠡᠬᠡᠨ"};
constexpr std::u32string_view kSuffix7[] = {U"ᠨᠤᠭᠤᠳ", U"ᠤᠳ", U"ᠨᠦᠭᠦᠳ", U"ᠦᠳ"};
constexpr std::u32string_view kSuffix8[] = {U"ᠳᠠᠬᠢ", U"ᠲᠠᠬᠢ", U"ᠳᠡᠬᠢ", U"ᠲᠡᠬᠢ"};
constexpr std::u32string_view kSuffix9[] = {U"ᠠᠴᠠ", U"ᠡᠴᠡ"};

constexpr std::array<std::span<const std::u32string_view>, 10> kSuffixes = {
    std::span<const std::u32string_view>{}, kSuffix1, kSuffix2, kSuffix3, kSuffix4,
    kSuffix5, kSuffix6, kSuffix7, kSuffix8, kSuffix9};

constexpr char32_t kLetterN = 0x1828;

bool is_letter(char32_t c) { return c >= 0x1820 && c <= 0x1842; }
bool is_vowel(char32_t c) { return c >= 0x1820 && c <= 0x1827; }
bool is_word_char(char32_t c) { return is_letter(c) || (c >= 0x180B && c <= 0x180F) || c == 0x200D || c == 0x202F; }
bool is_hard_ending(char32_t c) { return c == 0x182A || c == 0x182D || c == 0x1830 || c == 0x1833 || c == 0x1837; }

// What the suffix depends on in the word before the caret.
struct WordForm {
  bool masculine = false;  // else feminine or neutral, which takes the feminine forms
  bool vowel_ending = true;
  char32_t last_letter = 0;
};

WordForm word_form(std::u32string_view text) {
  WordForm form;
  // A text without any Mongolian letter counts as neutral and as ending in a vowel.
  if (std::none_of(text.begin(), text.end(), is_letter)) return form;
  std::size_t start = text.size();
  while (start > 0 && is_word_char(text[start - 1])) --start;
  const std::u32string_view word = text.substr(start);
  for (auto it = word.rbegin(); it != word.rend(); ++it) {
    const char32_t c = *it;
    if (c == 0x1820 || c == 0x1823 || c == 0x1824) {
      form.masculine = true;
      break;
    }
    if (c == 0x1821 || c == 0x1825 || c == 0x1826) break;
  }
  form.vowel_ending = false;
  for (auto it = word.rbegin(); it != word.rend(); ++it) {
    if (!is_letter(*it)) continue;
    form.last_letter = *it;
    form.vowel_ending = is_vowel(*it);
    break;
  }
  return form;
}

// The row offered first, or none for the table's own order.
std::size_t first_alternative(std::uint32_t digit, const WordForm& form) {
  const std::size_t feminine = form.masculine ? 0 : 2;
  const bool n_ending = form.last_letter == kLetterN;
  switch (digit) {
    case 1:
      if (form.vowel_ending) return 0;
      return (form.masculine ? 1 : 3) + (n_ending ? 1 : 0);
    case 2: return form.vowel_ending ? 0 : 1;
    case 4:
    case 5: return feminine + (form.vowel_ending ? 0 : 1);
    case 7: return feminine + (!form.vowel_ending && !n_ending ? 1 : 0);
    case 9: return form.masculine ? 0 : 1;
    case 3:
    case 6:
    case 8: return feminine + (is_hard_ending(form.last_letter) ? 1 : 0);
    default: return 0;
  }
}

}  // namespace

std::span<const std::u32string_view> case_suffix_forms(std::uint32_t digit) {
  if (digit == 0 || digit >= kSuffixes.size()) return {};
  return kSuffixes[digit];
}

std::vector<std::u32string_view> case_suffix_alternatives(std::uint32_t digit, std::u32string_view text) {
  if (digit == 0 || digit >= kSuffixes.size()) return {};
  const auto row = kSuffixes[digit];
  std::vector<std::u32string_view> ordered(row.begin(), row.end());
  const std::size_t first = first_alternative(digit, word_form(text));
  if (first < ordered.size() && first > 0) {
    const std::u32string_view chosen = ordered[first];
    ordered.erase(ordered.begin() + static_cast<std::ptrdiff_t>(first));
    ordered.insert(ordered.begin(), chosen);
  }
  return ordered;
}

}  // namespace tavn
