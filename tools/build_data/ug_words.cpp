// SPDX-License-Identifier: Apache-2.0
#include "build_data/ug_words.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "ime_core/base/utf8.h"

namespace tavn::builddata {
namespace {

constexpr char32_t kTatweel = 0x0640;

struct UyghurLetter {
  char32_t code;
  bool vowel;
};

// The Uyghur Arabic alphabet: its 32 letters and the hamza carrier that begins every syllable
// starting with a vowel. Arabic heh U+0647, Farsi yeh U+06CC and keheh U+06A9 look alike but are
// other languages' letters; the list's words holding them are Arabic, Persian or Kurdish.
constexpr std::array<UyghurLetter, 33> kAlphabet = {{
    {0x0626, false},  // ئ hamza carrier
    {0x0627, true},   // ا a
    {0x06D5, true},   // ە e
    {0x0628, false},  // ب b
    {0x067E, false},  // پ p
    {0x062A, false},  // ت t
    {0x062C, false},  // ج j
    {0x0686, false},  // چ ch
    {0x062E, false},  // خ x
    {0x062F, false},  // د d
    {0x0631, false},  // ر r
    {0x0632, false},  // ز z
    {0x0698, false},  // ژ zh
    {0x0633, false},  // س s
    {0x0634, false},  // ش sh
    {0x063A, false},  // غ gh
    {0x0641, false},  // ف f
    {0x0642, false},  // ق q
    {0x0643, false},  // ك k
    {0x06AF, false},  // گ g
    {0x06AD, false},  // ڭ ng
    {0x0644, false},  // ل l
    {0x0645, false},  // م m
    {0x0646, false},  // ن n
    {0x06BE, false},  // ھ h
    {0x0648, true},   // و o
    {0x06C7, true},   // ۇ u
    {0x06C6, true},   // ۆ ö
    {0x06C8, true},   // ۈ ü
    {0x06CB, false},  // ۋ w
    {0x06D0, true},   // ې é
    {0x0649, true},   // ى i
    {0x064A, false},  // ي y
}};

const UyghurLetter* find_letter(char32_t code) {
  const auto* found = std::find_if(kAlphabet.begin(), kAlphabet.end(), [&](const UyghurLetter& l) { return l.code == code; });
  return found == kAlphabet.end() ? nullptr : found;
}

const icu::Normalizer2& nfkc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) throw std::runtime_error("ICU has no NFKC normaliser");
  return *normalizer;
}

}  // namespace

std::string normalise_uyghur_word(std::string_view word) {
  if (!is_valid_utf8(word)) return std::string(word);
  // Tatweels go first: one between a letter and a combining hamza would keep them apart.
  std::string without_tatweel;
  for (std::string_view rest = word; !rest.empty();) {
    const char32_t code = next_code_point(rest);
    if (code != kTatweel) append_utf8(without_tatweel, code);
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString normalised =
      nfkc().normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(without_tatweel.data(),
                                                                      static_cast<int32_t>(without_tatweel.size()))),
                       status);
  if (U_FAILURE(status)) throw std::runtime_error("NFKC normalisation failed");
  std::string out;
  normalised.toUTF8String(out);
  return out;
}

UyghurWordVerdict classify_uyghur_word(std::string_view normalised) {
  if (normalised.empty() || !is_valid_utf8(normalised)) return UyghurWordVerdict::foreign_character;
  bool first = true;
  bool starts_with_vowel = false;
  bool has_vowel = false;
  for (std::string_view rest = normalised; !rest.empty();) {
    const UyghurLetter* letter = find_letter(next_code_point(rest));
    if (letter == nullptr) return UyghurWordVerdict::foreign_character;
    if (first) starts_with_vowel = letter->vowel;
    has_vowel = has_vowel || letter->vowel;
    first = false;
  }
  if (starts_with_vowel) return UyghurWordVerdict::initial_vowel;
  if (!has_vowel) return UyghurWordVerdict::no_vowel;
  return UyghurWordVerdict::kept;
}

}  // namespace tavn::builddata
