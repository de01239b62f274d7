// SPDX-License-Identifier: Apache-2.0
#include "build_data/kazakh_arabic.h"

#include <algorithm>
#include <array>

#include "ime_core/base/utf8.h"
#include "ime_core/user_model/user_model.h"

namespace tavn::builddata {
namespace {

struct LetterSpelling {
  char32_t cyrillic;
  std::u32string_view arabic;  // empty: the letter is not written
};

constexpr LetterSpelling kLetters[] = {
    // Vowels. Back and front pairs share a letter; the hamza sign tells them apart per word.
    {U'а', U"\u0627"},  // ا
    {U'ә', U"\u0627"},  // ا (+ hamza)
    {U'о', U"\u0648"},  // و
    {U'ө', U"\u0648"},  // و (+ hamza)
    {U'ұ', U"\u06C7"},  // ۇ
    {U'ү', U"\u06C7"},  // ۇ (+ hamza)
    {U'ы', U"\u0649"},  // ى
    {U'і', U"\u0649"},  // ى (+ hamza)
    {U'е', U"\u06D5"},  // ە, front by itself
    {U'э', U"\u06D5"},  // ە
    // и and у are written as the glides they stand for.
    {U'и', U"\u064A"},  // ي
    {U'у', U"\u06CB"},  // ۋ
    // Consonants. ғ is ع in this orthography; г and к are the front ones.
    {U'б', U"\u0628"},  // ب
    {U'г', U"\u06AF"},  // گ
    {U'ғ', U"\u0639"},  // ع
    {U'д', U"\u062F"},  // د
    {U'ж', U"\u062C"},  // ج
    {U'з', U"\u0632"},  // ز
    {U'й', U"\u064A"},  // ي
    {U'к', U"\u0643"},  // ك
    {U'қ', U"\u0642"},  // ق
    {U'л', U"\u0644"},  // ل
    {U'м', U"\u0645"},  // م
    {U'н', U"\u0646"},  // ن
    {U'ң', U"\u06AD"},  // ڭ
    {U'п', U"\u067E"},  // پ
    {U'р', U"\u0631"},  // ر
    {U'с', U"\u0633"},  // س
    {U'т', U"\u062A"},  // ت
    {U'ш', U"\u0634"},  // ش
    {U'һ', U"\u06BE"},  // ھ
    // Letters of Russian loans, written as they are pronounced in Kazakh.
    {U'в', U"\u06C6"},        // ۆ
    {U'ф', U"\u0641"},        // ف
    {U'х', U"\u062D"},        // ح
    {U'ч', U"\u0686"},        // چ
    {U'ц', U"\u062A\u0633"},  // تس
    {U'щ', U"\u0634\u0634"},  // شش
    {U'ё', U"\u064A\u0648"},  // يو
    {U'ю', U"\u064A\u06CB"},  // يۋ
    {U'я', U"\u064A\u0627"},  // يا
    {U'ъ', U""},              // signs without a sound of their own
    {U'ь', U""},
};

constexpr char32_t kHamza = 0x0674;
constexpr std::u32string_view kFrontVowels = U"әөүі";
constexpr std::u32string_view kBackVowels = U"аоұы";
constexpr std::u32string_view kFrontMarkers = U"кгеэ";

const LetterSpelling* spelling_of(char32_t c) {
  const auto found = std::find_if(std::begin(kLetters), std::end(kLetters),
                                  [c](const LetterSpelling& letter) { return letter.cyrillic == c; });
  return found == std::end(kLetters) ? nullptr : found;
}

bool holds_any(std::u32string_view word, std::u32string_view letters) {
  return word.find_first_of(letters) != std::u32string_view::npos;
}

}  // namespace

std::optional<std::string> kazakh_cyrillic_to_arabic(std::string_view word) {
  if (word.empty() || !is_valid_utf8(word)) return std::nullopt;
  std::string lower = lowercase_text(word);
  std::u32string letters;
  for (std::string_view rest = lower; !rest.empty();) letters.push_back(next_code_point(rest));

  std::string out;
  if (holds_any(letters, kFrontVowels) && !holds_any(letters, kBackVowels) && !holds_any(letters, kFrontMarkers))
    append_utf8(out, kHamza);
  for (char32_t c : letters) {
    const LetterSpelling* spelling = spelling_of(c);
    if (spelling == nullptr) return std::nullopt;
    for (char32_t a : spelling->arabic) append_utf8(out, a);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace tavn::builddata
