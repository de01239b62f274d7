// SPDX-License-Identifier: Apache-2.0
#pragma once
// The traditional-script case suffixes offered on the digit keys 1 to 9, ordered so that the form
// the word before the caret takes (by its vowel harmony and its last letter) comes first.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavn {

// The suffixes of a digit (without their U+202F), the fitting one first; empty for other digits.
// text is the text before the caret in Unicode.
std::vector<std::u32string_view> case_suffix_alternatives(std::uint32_t digit, std::u32string_view text);

// The suffixes of a digit in table order, each a case of its own; empty for other digits.
std::span<const std::u32string_view> case_suffix_forms(std::uint32_t digit);

}  // namespace tavn
