// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the user has taught about the end of the context: learned and recently typed next words,
// and the blocked phrases and continuations that must not be offered after it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/personal_pairs/personal_pairs.h"

namespace tavn {

struct ContextEvidence {
  std::optional<std::string> personal_context_word;
  std::optional<std::string> cache_context_word;
  TextMap<double> personal_successors;
  TextMap<double> cache_successors;
  TextSet blocked_phrases;
  TextSet blocked_continuations;
  TextSet blocked_word_continuations;
};

// The next words of the pairs whose previous word is the longest all-Chinese ending of the tail
// among them; pairs of malformed keys or weights that are not finite and positive are ignored.
Result<NextWordMatch> pair_continuations(std::string_view tail, const TextMap<double>& pairs, const CancelFlag* cancel);

// Fails only with "cancelled", never with part of the evidence.
Result<ContextEvidence> build_context_evidence(const EngineHandle& handle, std::span<const std::string> segments,
                                               const CancelFlag* cancel);

}  // namespace tavn
