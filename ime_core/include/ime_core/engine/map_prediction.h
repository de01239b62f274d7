// SPDX-License-Identifier: Apache-2.0
#pragma once
// Next words from the lexicon's maps: every engine but a Chinese one over a version 5 lexicon.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// Continues the context with the lexicon's multi-word phrases.
inline constexpr std::size_t kOptionPhraseAssociation = 9;

// The rows of a version 5 lexicon hold probabilities: reading them as counts is refused.
inline constexpr std::string_view kProbabilityRowsAreNotCounts =
    "observed probability coefficients are not corpus counts";

// The candidate map of the map-based path, before the common order and cut; fails with the damage
// text of a lexicon read, or kProbabilityRowsAreNotCounts when a version 5 lexicon is asked for its
// count rows (the sentence-start row, or a context word's row on a Chinese engine).
Result<ScoreMap> predict_from_maps(const EngineHandle& view, std::span<const std::string> segments);

}  // namespace tavn
