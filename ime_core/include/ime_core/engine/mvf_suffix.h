// SPDX-License-Identifier: Apache-2.0
#pragma once
// Suffix words of a traditional-script Mongolian lexicon, sorted into lists by vowel-harmony
// gender and stem ending (MvfSuffixLists). A suffix is a vocabulary word of its own that begins
// with U+202F.
#include <cstdint>
#include <span>
#include <vector>

#include "ime_core/engine/engine.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

// Ids of the words that begin with U+202F, for a lexicon whose language is exactly mvf;
// empty for every other language.
LexiconRead<std::vector<std::uint32_t>> mvf_suffix_source_ids(const LexiconFile& lexicon);

// The lists over the given suffix word ids, whatever the lexicon's language (ids read back
// from a cache take this way).
LexiconRead<MvfSuffixLists> build_suffix_harmony_lists(const LexiconFile& lexicon,
                                                       std::span<const std::uint32_t> source_ids);

LexiconRead<MvfSuffixIndex> build_mvf_suffix_lists(const LexiconFile& lexicon);

}  // namespace tavn
