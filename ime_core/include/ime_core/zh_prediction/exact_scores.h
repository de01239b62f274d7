// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact scores by which the search orders two candidates its intervals could not order. They
// rest on the exact probability that the continuation begins with a text, kept in the
// evaluator's memo, and are cached per text while the list of emitted candidates keeps its length.
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_kernel.h"
#include "ime_core/zh_prediction/mixture_kernel.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// Fills the memo with the text's probability and those of the candidates that extend it, then
// scores the text. Fails with what the exact kernel and the score computation give; a failure
// caches nothing for the text.
PredictionResult<CandidateExactScores> exact_candidate_scores(ExactPrefixMemo& memo, PredictionSource& source,
                                                              const PredictionContext& host, std::string_view text,
                                                              std::span<const std::string> candidates,
                                                              ExactBitBudget& budget, const CancelFlag* cancel);

// The scores from the memo alone. Fails with "missing_exact_candidate_probability",
// "missing_exact_descendant_probability", "negative_exact_marginal_mass" or the exact steps' texts.
PredictionResult<CandidateExactScores> compute_exact_candidate_scores(std::string_view text,
                                                                      const ExactPrefixMemo& memo,
                                                                      std::span<const std::string> candidates,
                                                                      ExactBitBudget& budget,
                                                                      const CancelFlag* cancel);

}  // namespace tavn
