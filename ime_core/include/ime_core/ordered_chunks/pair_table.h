// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward search's table of transition scores of many words under many contexts, filled in
// ordered chunks of words: entry i x m + j is word i under context j, the same for any number of
// workers. Scores are computed as transition_score does, without its memo.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/ordered_chunks/ordered_chunks.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

// Tables smaller than this are scored one transition at a time instead.
inline constexpr std::size_t kPairTableMinEntries = 1024;

// The scores of one chunk of words under every context, word-major.
Result<std::vector<double>> ordered_chunks_run(std::span<const WordTransitionInputs> words,
                                               std::span<const TransitionContext* const> contexts,
                                               const TransitionState& state, const CancelFlag* cancel);

// Adds the n x m scores it made to the state's transition calls.
Result<std::vector<double>> pair_table_parallel(TransitionState& state,
                                                std::span<const TransitionContext* const> contexts,
                                                std::span<const std::uint32_t> words, const CancelFlag* cancel,
                                                std::size_t workers = ordered_chunk_workers());

}  // namespace tavn
