#pragma once
// Next words from the lexicon's maps: every engine but a Chinese one over a version 5 lexicon.
#include <span>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

// The candidate map of the map-based path, before the common order and cut; fails with the damage
// text of a lexicon read, or the sentence-start row asked of a version 5 lexicon.
Result<ScoreMap> predict_from_maps(const EngineHandle& view, std::span<const std::string> segments);

}  // namespace tavn
