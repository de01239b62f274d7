// SPDX-License-Identifier: Apache-2.0
#pragma once
// The completion query's own sources: vocabulary words that start with the query, the context's
// continuations, the user's learned words, the Tibetan syllable typed so far and the candidate
// overlays. The stem, Latin-key and phrase sources have headers of their own.
#include "ime_core/base/result.h"
#include "ime_core/engine/completion_pool.h"

namespace tavn {

// Prefix words at 0.16 x unigram share (adjusted by the context), preferred.
Result<void> complete_prefix_words(const CompletionContext& q, CompletionPool& pool);

// The continuations that are vocabulary words starting with the query, preferred.
Result<void> complete_continuations(const CompletionContext& q, CompletionPool& pool);

// Learned words starting with the query, preferred; the final mix gives their score.
Result<void> complete_user_words(const CompletionContext& q, CompletionPool& pool);

// On a bo engine the syllable before the first tsheg, at a token score unless already pooled.
void complete_tibetan_syllable(const CompletionContext& q, CompletionPool& pool);

// Overlay hits; on an mvf engine exact hits weigh four times and only exact hits and initials are
// promoted, elsewhere every hit is preferred and initials are pinned.
Result<void> complete_overlays(const CompletionContext& q, CompletionPool& pool);

}  // namespace tavn
