// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pieces of the mvf build: counts from the hand-made list's ranks, and the Latin keys of each
// word from the system's own transliteration.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "build_data/word_lexicon.h"

namespace tavn::builddata {

// The count of the most common word; the word of rank r (from 1) counts kMvfTopCount / r.
inline constexpr std::uint64_t kMvfTopCount = 100000;

// Counts of a list in rank order; throws std::runtime_error naming a word listed twice.
WordCounts mvf_ranked_counts(std::span<const std::string_view> ranked);

// The "mvf_translit.tsv" text: one "word<TAB>key" line for each distinct Latin form of each word,
// lines sorted bytewise. Throws std::runtime_error naming a word the transliteration refuses.
std::string mvf_translit_text(std::span<const std::string_view> words);

}  // namespace tavn::builddata
