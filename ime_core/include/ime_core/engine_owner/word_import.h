// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readings for the words a user imports into a Chinese engine: a new word of two to eight
// Chinese characters reads as the best reading of each of its characters, joined.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ime_core/engine/engine.h"

namespace tavn {

// Trimmed word -> its reading, for the words that can get one; never fails. A character's best
// reading has the largest prior weight, the smaller text on equal weights; abbreviation keys
// (";...") and readings of several syllables are never taken.
std::unordered_map<std::string, std::string> derive_word_readings(const Engine& engine,
                                                                  const std::vector<std::string>& words);

// The number of words a model's total count grew by from before to after, for at most `words`
// words: both finite and not negative, each spaced below 1 from the next binary64, and the growth
// within min(2 spacings, 1e-7) of a whole number; nothing otherwise.
std::optional<std::uint64_t> imported_word_count(double before, double after, std::size_t words);

}  // namespace tavn
