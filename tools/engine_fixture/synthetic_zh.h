#pragma once
// Pieces of generated Chinese lexicons for benchmarks: shaped like real data so that costs that
// depend on frequency and word length show up as they would.
#include <cstddef>
#include <random>
#include <string>

#include "ime_core/pinyin/pinyin_types.h"

namespace tavn::testdata {

// Common syllables come up far more often than rare ones, as in real text.
SyllableId skewed_syllable(std::mt19937& random, std::size_t count);

// Syllables per word as in a Chinese lexicon: few single characters, mostly two-character words.
int syllable_count(std::mt19937& random);

// A text of n CJK characters, distinct for distinct serials of one length.
std::string cjk_word_text(int n, std::size_t serial);

}  // namespace tavn::testdata
