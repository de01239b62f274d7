// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open-gram language model of Debian's sunpinyin-data: its words, read from the id-ordered
// string table of pydict_sc.bin, and its back-off n-grams as sunpinyin-utils' tslminfo prints
// them ("tslminfo -v -p lm_sc.t3g": plain probabilities, word ids instead of words).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavn::builddata {

// Id 0 is the model's sentence boundary; it starts a sentence as a context.
inline constexpr std::uint32_t kOpenGramBoundary = 0;

struct OpenGramBigram {
  std::uint32_t context;
  std::uint32_t word;
  double probability;
  double backoff;  // of (context, word) as the context of a trigram
};

struct OpenGramTrigram {
  std::uint32_t first;
  std::uint32_t second;
  std::uint32_t word;
  double probability;
};

struct OpenGramModel {
  std::vector<std::string> words;  // UTF-8 by id; "" for the ids that name no text
  std::vector<double> unigram;     // by id; 0 where the model lists none
  std::vector<double> backoff;     // by id; 1 where the model lists none
  std::vector<OpenGramBigram> bigrams;    // sorted by (context, word)
  std::vector<OpenGramTrigram> trigrams;  // sorted by (first, second, word)
};

// The word table of pydict_sc.bin: a header of eight little-endian u32 (the word count first,
// the table's offset third), then one zero-ended UTF-32 string per id. Throws
// std::runtime_error when the file cannot be read or does not hold such a table.
std::vector<std::string> read_open_gram_words(const std::filesystem::path& dictionary);

// The words of the dictionary with the model's n-grams from the text dump; throws
// std::runtime_error naming the file and line when the dump is unreadable or names an id the
// dictionary lacks.
OpenGramModel read_open_gram(const std::filesystem::path& dictionary, const std::filesystem::path& dump);

}  // namespace tavn::builddata
