#pragma once
// Readings for the words a user imports into a Chinese engine: a new word of two to eight
// Chinese characters reads as the best reading of each of its characters, joined.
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

}  // namespace tavn
