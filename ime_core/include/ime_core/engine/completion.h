// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which texts complete what the user has typed so far: one query over the loaded engine of any
// language that pools candidates from the vocabulary, the context, the user's words, stem and
// suffix forms, Latin keys, typo variants, phrases, key tables and overlays, mixes in the user
// model and the recency cache, and puts the most wanted candidates at the head of the list.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/prediction.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// At most `count` completions of `text` after the context words (oldest first), no text twice:
// the best pinned candidate, then preferred ones up to two head places, then the rest by score
// descending and text. A text that normalisation empties is answered by prediction_root. Fails
// only with the damage text of a lexicon read, or with the text of a broken engine invariant.
Result<std::vector<Prediction>> completion_root(const EngineHandle& view, std::string_view text,
                                                std::span<const std::string> context, std::uint32_t count);

// The list sorted by score descending (equal scores by text bytewise), the best pinned text first
// and preferred texts after it until the head holds two, the rest in order, cut to count.
std::vector<Prediction> order_completions(std::vector<Prediction> scored, const TextSet& preferred,
                                          const TextSet& pinned, std::uint32_t count);

}  // namespace tavn
