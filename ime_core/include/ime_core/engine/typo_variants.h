// SPDX-License-Identifier: Apache-2.0
#pragma once
// Guesses of what the user meant when a typed text is slightly wrong: confusable letters of each
// script, the keyboard neighbours of the key map, letters writers tend to leave out, doubled and
// dropped letters and swapped neighbours. Whether a guess is a word is the caller's business.
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine_handle.h"

namespace tavn {

struct TypoVariant {
  std::string text;
  double cost = 0.0;  // lower is closer to what was typed
  friend bool operator==(const TypoVariant&, const TypoVariant&) = default;
};

// The option bytes the generator reads.
inline constexpr std::size_t kOptionTypoCorrection = 0;   // master switch
inline constexpr std::size_t kOptionTypoEdits = 1;        // key map, doubling, deletion, swaps, harmony filter
inline constexpr std::size_t kOptionLatinSubstitutions = 4;
inline constexpr std::size_t kOptionLatinInsertions = 6;

// Variants of typed, never typed itself and no text twice: the primary guesses by cost (at most
// 64 when wide, else 32 for a language with a confusion table and 8 for any other), then the Latin
// insertions (at most 64), then the dropped and swapped letters, each group ordered by cost and
// then text.
std::vector<TypoVariant> typo_variants(const EngineHandle& view, std::string_view typed, bool wide);

// True when text mixes a back and a front vowel letter of the language; false for languages
// without vowel harmony.
bool is_disharmonic(std::string_view language, std::string_view text);

}  // namespace tavn
