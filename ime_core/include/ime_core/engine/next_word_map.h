// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which words follow the context words, with a score each: from the lexicon's successor rows of
// the last word and of the last two words (relative frequencies, absolute discounting over the
// Kneser-Ney tables, or a probability context), then the followers of a number and a retry on the
// last word without its suffix.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"
#include "ime_core/engine/stem_suffix.h"  // kOptionMorph
#include "ime_core/format/lexicon_access.h"

namespace tavn {

inline constexpr std::size_t kOptionNumberAssociation = 8;

// The successor rows' scores alone.
Result<ScoreMap> base_next_word_map(const EngineHandle& view, std::span<const std::string> words);

// base_next_word_map with the followers of a number and the stripped-suffix retry.
Result<ScoreMap> next_word_map(const EngineHandle& view, std::span<const std::string> words);

// The absolutely discounted share of word b after context word a; nothing without the
// Kneser-Ney tables, when a has no row or its row counts nothing. The count of b in a's row is
// `given_count` when `use_given` is set, else looked up in the row.
LexiconRead<std::optional<double>> discounted_successor_estimate(const LexiconFile& lexicon, std::uint32_t a,
                                                                 std::uint32_t b, bool use_given,
                                                                 std::uint32_t given_count);

}  // namespace tavn
