// SPDX-License-Identifier: Apache-2.0
#pragma once
// A generated Chinese lexicon with bigram rows, and sentences drawn from those rows, for
// benchmarks that type whole sentences key by key: the word graph then meets the transitions a
// real corpus would give it.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_zh.h"

namespace tavn::testdata {

struct SyntheticSentence {
  std::vector<std::uint32_t> words;  // word ids
  std::string keys;                  // their readings typed without apostrophes
  std::string text;                  // their texts joined
};

struct SyntheticZhCorpus {
  SyntheticZhEngine engine;  // with n-gram sums
  std::vector<SyntheticSentence> sentences;
};

// `words` words, bigram rows for the most frequent `contexts` of them, and `sentences` sentences of
// 3 to 7 words that mostly follow the rows.
SyntheticZhCorpus synthetic_zh_corpus(std::size_t words, std::size_t contexts, std::size_t sentences,
                                      std::mt19937& random);

}  // namespace tavn::testdata
