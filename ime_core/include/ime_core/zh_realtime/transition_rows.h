// SPDX-License-Identifier: Apache-2.0
#pragma once
// Row models of the lexicon's n-gram tables for word transitions: one bigram row, one count row
// (plain or with absolute discounting), and the chain of a whole history. Items are referenced in
// the mapped lexicon, never copied. A set cancel flag answers "cancelled".
#include <cstdint>
#include <memory>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

// The row of a count table with its denominator and context count; weight scales its own values.
Result<TransitionRow> count_row_model(RowSlice items, double total, std::uint32_t context_count, bool discounted,
                                      double discount, double weight, const CancelFlag* cancel);

// Bigram row i as a row model of the given weight (0.5 for the sentence-start branch).
Result<std::shared_ptr<const TransitionRow>> load_bigram_row(const Engine& engine, std::uint64_t row, double weight,
                                                             const CancelFlag* cancel);

// The history with its previous word dropped unless (previous, last) is a trigram context.
WordHistory normalise_history(const Engine& engine, const WordHistory& history);

// The row chain of a normalised history: its trigram row over the last word's bigram row, or the
// sentence-start row when there is no usable last word. Bigram rows of words are shared through
// the state's bigram row cache; the chain itself is not cached here.
Result<std::shared_ptr<const TransitionRow>> build_row_chain(TransitionState& state, const WordHistory& normalised,
                                                             const CancelFlag* cancel);

}  // namespace tavn
