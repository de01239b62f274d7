// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact probability of a word after a two-token history under the mixture of the lexicon's
// interpolated n-gram model and the evidence of the text before it: the exact twin of the scaled
// word probability, which the exact kernel asks for each word it places.
#include <cstdint>
#include <unordered_map>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/text_map.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// By (evidence id, state, target word); tokens compare as history tokens do.
using TransitionCache = std::unordered_map<WordProbabilityKey, ExactFraction, WordProbabilityKeyHash>;

// gain = M x (L - d), utility = P x L, probability = P of one candidate text.
struct CandidateExactScores {
  ExactFraction gain;
  ExactFraction utility;
  ExactFraction probability;
  friend bool operator==(const CandidateExactScores&, const CandidateExactScores&) = default;
};

// The exact evaluator one search keeps for its exact fallbacks: the probability of every text
// prefix worked out so far, the transition cache, and the candidate scores, valid while the
// search's list of emitted candidates keeps the length in `scores_stamp`.
struct ExactPrefixMemo {
  TextMap<ExactFraction> prefixes;
  TransitionCache transitions;
  TextMap<CandidateExactScores> scores;
  std::uint64_t scores_stamp = 0;
};

// P_ngram(target | state) x E/D + M[target]/D, cached; an external word has no n-gram mass.
// Fails with "cancelled", "invalid_evidence_id" (after the n-gram part), the token checks' and the
// row lookup's texts, or the exact operations' failures. A failed call caches nothing.
PredictionResult<ExactFraction> mixed_token_probability(PredictionSource& source, std::uint64_t evidence_id,
                                                        const LatticeState& state, HistoryToken target,
                                                        TransitionCache& cache, ExactBitBudget& budget,
                                                        const CancelFlag* cancel);

}  // namespace tavn
