// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which words the user is likely to type next after the committed context: one query over the
// loaded engine, the user's learned words and the recency cache, for every language.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

using Prediction = ScoredText;

// At most `limit` predictions by score descending, equal scores by text bytewise; the context
// words are oldest first ("<s>" marks a sentence start). Fails only with the damage text of a
// lexicon read, or with the text of a broken engine invariant.
Result<std::vector<Prediction>> prediction_root(const EngineHandle& view, std::span<const std::string> context,
                                                std::uint32_t limit);

}  // namespace tavn
