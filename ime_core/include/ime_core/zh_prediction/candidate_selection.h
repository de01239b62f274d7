// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which found candidate the search emits next: the one with the greatest marginal gain (the
// characters it adds beyond the longest emitted candidate it extends, weighted by the probability
// its emitted extensions leave uncovered), proved first among the candidates found and, while the
// queue holds more, above the bound of everything not yet found. Intervals decide where they can;
// exact scores settle the rest and are kept as certificates for the request to check.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/mixture_kernel.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct CandidateRecord {
  std::string surface;                  // the characters of its search node
  std::vector<std::string> new_tokens;  // empty until emitted
  ScaledInterval probability;
  ScaledInterval utility;  // probability x characters
  friend bool operator==(const CandidateRecord&, const CandidateRecord&) = default;
};

// One order the intervals could not decide, settled exactly, seen from the champion.
struct OrderCertificate {
  std::string champion;
  std::string challenger;
  std::string key;  // "gain", "utility", "probability" or "unicode_surface"
  CandidateExactScores champion_scores;
  CandidateExactScores challenger_scores;
  std::strong_ordering order = std::strong_ordering::equal;  // greater: the champion ranks first
};

struct EmissionProof {
  std::vector<OrderCertificate> certificates;
  CandidateExactScores scores;  // the emitted candidate's
};

// The certificate of one emission.
struct PredictionRow {
  bool frontier_open = false;  // the queue was not empty
  ScaledNumber frontier_bound;  // its first entry's bound, when open
  std::string surface;
  ScaledInterval gain;
  std::optional<EmissionProof> proof;  // none: the intervals decided
};

// The outcome of a search, kept by the request.
struct SearchStats {
  std::string state = "running";
  std::optional<bool> has_more;
  std::vector<CandidateRecord> emitted;
  std::vector<PredictionRow> rows;
  std::optional<std::string> failure;
  ExactBitBudget budget;
};

// What selection keeps between passes of the search's loop.
struct SelectionState {
  std::vector<CandidateRecord> candidates;  // in order of discovery
  std::vector<ScaledInterval> gains;        // per candidate
  std::size_t gains_emitted = 0;            // emitted list length the gains were computed against
  // The best open candidate among the first `ranked`, with the same gains: between emissions
  // only the candidates found since need ranking.
  std::optional<std::size_t> best;
  std::size_t ranked = 0;
  std::vector<std::string> emitted_surfaces;
  ExactPrefixMemo exact;
};

enum class SelectionOutcome : std::uint8_t { complete, emitted, pop };

// One selection step. `frontier_bound` is the bound of the queue's first entry when
// `queue_length` is not 0. Fails with "cancelled", "exhausted_tree_exact_order_contract_violation",
// the token contract's texts, or what the exact scores and comparisons give.
PredictionResult<SelectionOutcome> select_candidate(SelectionState& state, SearchStats& stats,
                                                    std::uint64_t desired_count, std::uint64_t queue_length,
                                                    ScaledNumber frontier_bound, PredictionSource& source,
                                                    const PredictionContext& context, const CancelFlag* cancel);

enum class BoundsOrder : std::uint8_t { first, second, equal, undecided };

// Gain, then utility, then probability; surfaces last when all three are equal points.
BoundsOrder compare_candidate_bounds(const CandidateRecord& a, const ScaledInterval& gain_a, const CandidateRecord& b,
                                     const ScaledInterval& gain_b);

CandidateRecord clone_candidate_record(const CandidateRecord& record);

// The gain of a candidate against the emitted list.
PredictionResult<ScaledInterval> candidate_gain(const CandidateRecord& candidate,
                                                const std::vector<CandidateRecord>& emitted);

// The candidate's new tokens: the tokenizer's pieces of the context's trailing Chinese run followed
// by the surface that lie after the run. Fails with "cancelled",
// "training_tokenizer_surface_contract_mismatch", "new_token_span_contract_mismatch" or the
// tokenizer's own text.
PredictionResult<std::vector<std::string>> check_token_contract(PredictionSource& source,
                                                                const PredictionContext& context,
                                                                std::string_view surface, const CancelFlag* cancel);

}  // namespace tavn
