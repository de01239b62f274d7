// SPDX-License-Identifier: Apache-2.0
#pragma once
// Classes of Menksoft glyph codes that the conversion rules read.
namespace tavn::menksoft_glyphs {

// Sorts glyph codes by inclusive ranges: signs end at 0xE261, the two constants below fill the
// gap, and letters follow, with vowels ahead of consonants.
inline constexpr char32_t kSpaceGlyph = 0xE262;
inline constexpr char32_t kSeparatorGlyph = 0xE263;

constexpr bool is_glyph_code(char32_t c) { return c >= 0xE234 && c <= 0xE34F; }
constexpr bool is_sign_glyph(char32_t c) { return c >= 0xE234 && c <= 0xE261; }
constexpr bool is_letter_glyph(char32_t c) { return c >= 0xE264 && c <= 0xE34F; }
constexpr bool is_vowel_glyph(char32_t c) { return c >= 0xE264 && c <= 0xE2B0; }
constexpr bool is_a_glyph(char32_t c) { return c >= 0xE264 && c <= 0xE26F; }
// Masculine and feminine ranges alternate and together cover the vowel range exactly, so 0xE281,
// which to_glyphs.cpp picks for U+1822, counts as feminine.
constexpr bool is_masculine_vowel_glyph(char32_t c) {
  return (c >= 0xE264 && c <= 0xE26F) || (c >= 0xE283 && c <= 0xE292);
}
constexpr bool is_feminine_vowel_glyph(char32_t c) {
  return (c >= 0xE270 && c <= 0xE282) || (c >= 0xE293 && c <= 0xE2B0);
}
constexpr bool is_consonant_glyph(char32_t c) { return c >= 0xE2B1 && c <= 0xE34F; }

}  // namespace tavn::menksoft_glyphs
