// SPDX-License-Identifier: Apache-2.0
#pragma once
// A word's score after a context: the context's row chain applied to the word's unigram base,
// the personal evidence mixed in, the logarithm taken, and the fitted choice weights added.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/composing_log_memo.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

// A probability reached so far, and whether the cancel flag stopped the walk there.
struct RowProbability {
  bool cancelled = false;
  double probability = 0.0;
};

// One row step for the word with lower-order value x.
RowProbability adjust_word_probability(const TransitionRow& row, std::uint32_t word, double x,
                                       const CancelFlag* cancel);

// The row chain applied to the base probability p.
RowProbability transition_probability(const TransitionRow& rows, std::uint32_t word, double p,
                                      const CancelFlag* cancel);

// The log score of the word under the context, with the query's personal evidence; logs, when
// given, remembers the logarithms taken.
Result<double> composed_word_score(const PersonalEvidence& query_evidence, bool no_word_weights,
                                   const TransitionContext& context, const WordTransitionInputs& item,
                                   const CancelFlag* cancel, ComposingLogMemo* logs = nullptr);

}  // namespace tavn
