// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces of generated Chinese lexicons for benchmarks: shaped like real data so that costs that
// depend on frequency and word length show up as they would.
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ime_core/engine/engine.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "imlx_writer/imlx_writer.h"

namespace tavn::testdata {

// Common syllables come up far more often than rare ones, as in real text.
SyllableId skewed_syllable(std::mt19937& random, std::size_t count);

// Syllables per word as in a Chinese lexicon: few single characters, mostly two-character words.
int syllable_count(std::mt19937& random);

// A text of n CJK characters, distinct for distinct serials of one length.
std::string cjk_word_text(int n, std::size_t serial);

// A zh engine of `words` generated words with Zipf-like counts, its transliteration keys and
// lexical prefix index; `spellings[id]` is word id's reading, syllables joined by "'".
struct SyntheticZhEngine {
  std::shared_ptr<Engine> engine;
  std::vector<std::string> spellings;
};
SyntheticZhEngine synthetic_zh_engine(std::size_t words, std::mt19937& random);

// The tables of such an engine before it is built, so that n-gram rows can be added.
struct SyntheticZhWords {
  ImlxTables tables;
  std::vector<std::string> spellings;
};
SyntheticZhWords synthetic_zh_words(std::size_t words, std::mt19937& random);
SyntheticZhEngine synthetic_zh_engine_of(const SyntheticZhWords& words);

// What a user types for `want` keys: the readings of random words run together without
// apostrophes, cut at `want`, so that most strings end inside a syllable.
std::string typed_letters(const std::vector<std::string>& spellings, std::mt19937& random, std::size_t want);

}  // namespace tavn::testdata
