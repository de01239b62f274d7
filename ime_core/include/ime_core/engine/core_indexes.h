// SPDX-License-Identifier: Apache-2.0
#pragma once
// The indexes derived from the lexicon alone, one builder each, and the two extra-string tables.
// Builders read the lexicon only and fail with the lexicon's damage text when a read through a
// stored offset falls outside the file.
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Every prefix of 1 to 4 characters of a word text, with up to 40 word ids by count.
Result<KeyIdTable> build_prefix_idx(const LexiconFile& lexicon);

// The sum of each bigram row's and each trigram row's values.
Result<NgramSums> build_ngram_sums(const LexiconFile& lexicon);

// The most frequent words that are not suffixes, at most 16.
Result<PackedArray<WordCount>> build_predict_fb(const LexiconFile& lexicon);

// Source ids and suffix lists of an mvf lexicon; empty for other languages.
Result<MvfSuffixIndex> build_mvf_suffix_index(const LexiconFile& lexicon);

// mvf words written with free variation selectors, by their text without them.
Result<FvsIndex> build_fvs_idx(const LexiconFile& lexicon);

struct ExtraStringTables {
  KeyIdTable first_word;  // first word -> extra-string indexes, ascending
  KeyIdTable prefixes;    // prefixes of the joined text -> the 40 smallest indexes
};
// Tables of the multi-word extra strings; the prefixes are taken from the words joined again with
// word_joiner.
Result<ExtraStringTables> build_extra_string_tables(const LexiconFile& lexicon, std::string_view word_joiner);

}  // namespace tavn
