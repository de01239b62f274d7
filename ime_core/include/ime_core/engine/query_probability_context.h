// SPDX-License-Identifier: Apache-2.0
#pragma once
// The probability context a query prepares from its context words, with a cache of lower-order
// contexts that lives for that one query.
#include <cstdint>
#include <span>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/probability_context.h"

namespace tavn {

// The context after the ids given: `previous` counts only when `previous_present` is set.
Result<ProbabilityContext> probability_context_for_ids(const EngineHandle& view, bool previous_present,
                                                       std::uint32_t previous, std::uint32_t last);

// The context after normalised context words: the sentence start when there are none or the last
// is "<s>" (words before it are ignored), otherwise the last word and the one before it, a word
// outside the vocabulary taken as the unknown word.
Result<ProbabilityContext> probability_context_for_words(const EngineHandle& view,
                                                         std::span<const std::string> words);

}  // namespace tavn
