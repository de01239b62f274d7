// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small value types shared by the pinyin inventory, the key parser and their readers.
#include <cstddef>
#include <cstdint>

namespace tavn {

// Index of a pinyin syllable in the inventory; always below 512, which the lexical prefix index
// relies on.
using SyllableId = std::uint16_t;

// Keyboard layout of Chinese keys.
enum class ChineseInputLayout : std::uint32_t {
  letters = 0,         // full letters
  digits = 1,          // phone digit keys 2-9
  paired_letters = 2,  // one key per pair of letters
};

inline constexpr std::size_t kChineseInputLayoutCount = 3;

// Index of the per-layout tables; any value other than 1 and 2 reads as plain letters.
constexpr std::size_t layout_slot(ChineseInputLayout layout) {
  const auto value = static_cast<std::uint32_t>(layout);
  return value == 1 || value == 2 ? value : 0;
}

// Bit set of the fuzzy pinyin pairs a user has switched on (the setting zh_fuzzy_mask).
using FuzzyMask = std::uint32_t;
namespace fuzzy_bits {
inline constexpr FuzzyMask z_zh = 1;
inline constexpr FuzzyMask c_ch = 2;
inline constexpr FuzzyMask s_sh = 4;
inline constexpr FuzzyMask n_l = 8;
inline constexpr FuzzyMask f_h = 16;
inline constexpr FuzzyMask l_r = 32;
inline constexpr FuzzyMask an_ang = 64;
inline constexpr FuzzyMask en_eng = 128;
inline constexpr FuzzyMask in_ing = 256;
inline constexpr FuzzyMask ian_iang = 512;
inline constexpr FuzzyMask uan_uang = 1024;
}  // namespace fuzzy_bits

// How a typed text deviates from the spelling it stands for.
enum class TypoKind : std::uint8_t {
  keystroke = 0,  // two neighbouring letters swapped, or one letter doubled
  variant = 1,    // ng typed as mg, or a final typed in its full form (iou, uei, uen)
};

}  // namespace tavn
