// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads of lexicon words started a few words before their use. In a large lexicon each count or
// text read is a cache miss; started early, the misses of consecutive words overlap instead of
// queueing. Nothing is returned: a damaged read fails later, where the word is really read.
#include <cstddef>
#include <cstdint>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

// How many words ahead of their use the reads start.
inline constexpr std::size_t kLexiconReadAhead = 8;

inline void read_word_count_ahead(const LexiconFile& lexicon, std::uint32_t word) {
  if ((word & kReadingWordBit) == 0) (void)word_value_at(lexicon, word);
}

inline void read_word_text_ahead(const LexiconFile& lexicon, std::uint32_t word) {
  if ((word & kReadingWordBit) != 0) return;
  if (const auto text = word_text(lexicon, word); text && !text->empty()) __builtin_prefetch(text->data());
}

}  // namespace tavn
