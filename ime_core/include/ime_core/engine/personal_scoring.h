// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's learned words and the recency cache as probabilities, and their blend into a base
// probability: what prediction and completion add to the engine's own model.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

// The recency cache's probability of `word`, after the last context word when there is one.
double cache_probability(const Engine& engine, const UserLayer& layer, std::string_view word,
                         std::span<const std::string> context);

// The same after the evidence's cache context word; its zero and no-context sets apply.
double cache_probability_in_context(const Engine& engine, const UserLayer& layer, std::string_view word,
                                    const ContextEvidence& evidence);

// The attached user model's probability of `word` (the unattached layer's without one), after the
// last context word when there is one.
double user_probability(const EngineHandle& view, std::string_view word, std::span<const std::string> context);

// `base` blended with the user and cache probabilities of `word`; with evidence, its previous
// words and sets are used, otherwise the last segment is the previous word.
double mix_user_and_cache(const EngineHandle& view, std::string_view word, double base,
                          std::span<const std::string> segments, const ContextEvidence* evidence);

// Extra string `id` split at every space; empty pieces stay.
LexiconRead<std::vector<std::string>> phrase_tokens(const Engine& engine, std::uint32_t id);

}  // namespace tavn
