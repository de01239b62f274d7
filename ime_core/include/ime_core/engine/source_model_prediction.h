// SPDX-License-Identifier: Apache-2.0
#pragma once
// Next words of a Chinese engine over a version 5 lexicon: its source model's probability context
// blended with the context's personal evidence and the recency cache.
#include <cstdint>
#include <span>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// The scored pool (every score positive and finite), before the common order and cut; fails with
// the damage text of a lexicon read or "prediction ordering is prepared with the source assets".
Result<ScoreMap> predict_from_source_model(const EngineHandle& view, std::span<const std::string> normalized_words,
                                           std::span<const std::string> segments, std::uint32_t limit);

}  // namespace tavn
