// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Chinese vocabulary of the default data: words with counts and their pinyin readings, and
// the simplified-to-traditional table.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "build_data/build_data.h"

namespace tavn::builddata {

struct ZhReading {
  std::string spelling;  // toneless syllables of the engine's inventory joined by "'", e.g. "zhong'guo"
  double weight = 0.0;   // > 0; a word's weights need not add up to 1
};

struct ZhVocabulary {
  std::vector<std::string> words;               // sorted bytewise, distinct
  std::vector<std::uint32_t> counts;            // aligned with words, each >= 1
  std::vector<std::vector<ZhReading>> readings;  // aligned with words, each non-empty, best first
};

struct OpenGramModel;

// The open-gram unigrams' part of a word's count share when the model is given.
extern const double kOpenGramUnigramShare;

// Words and counts of the segmenter dictionary, read as luna pinyin's dictionary reads them, or
// else with the per-character readings of Unihan; with the open-gram model, its words too and the
// counts mixed with its unigrams.
ZhVocabulary build_zh_vocabulary(const BuildInputs& inputs, const OpenGramModel* open_gram = nullptr);
std::vector<NoticeSource> zh_vocabulary_sources(const BuildInputs& inputs);

// "zh_translit.tsv" (word, spelling) and "zh_reading.tsv" (word, spelling, weight) in the folder.
void write_zh_reading_assets(const ZhVocabulary& vocabulary, const std::filesystem::path& folder);

// "zh_s2t.tsv" (simplified, traditional) from OpenCC's tables in text form.
void write_zh_s2t(const BuildInputs& inputs, const std::filesystem::path& folder);
std::vector<NoticeSource> zh_s2t_sources(const BuildInputs& inputs);

}  // namespace tavn::builddata
