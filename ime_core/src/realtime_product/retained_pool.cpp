// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/retained_pool.h"

#include <bit>
#include <utility>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/realtime_product/published_candidates.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/terminal_score/observed_score.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {

namespace {

// Turns each sentence and whole candidate of a realtime state into a scored path, sentences first,
// and records where the gate's suggestion sits in that order. A candidate becomes a native choice
// bound to the query, its transition scores are fetched, and the path is kept only if a fresh
// recomputation of the score agrees with the choice bit for bit. The first failure abandons the
// entire pool, so a returned pool holds one path per candidate.
constexpr std::string_view kDecompositionMismatch = "retained path native score decomposition mismatch";

// Compares bit patterns with no tolerance, so 0.0 and -0.0 count as different; a recomputed score
// must repeat the same additions in the same order to match.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The native choice of a candidate with the query bound into it.
Result<NativeChoice> bound_choice(const RealtimeState& state, const RealtimeCandidate& candidate,
                                  const RealtimeQuery& query) {
  auto choice = publish_whole(state, candidate, false);
  if (!choice) return choice;
  // Called for its effect on the choice; of its result only the error is used.
  auto bound = native_choice_digest(*choice, query);
  if (!bound) return std::unexpected(std::move(bound.error()));
  return choice;
}

// The position of the first candidate with the suggestion's origin, sentences counted first.
std::optional<std::uint64_t> suggestion_position(const RealtimeState& state, const RealtimeCandidate& suggestion) {
  // The count runs on from the first list into the second: with 3 sentence candidates, the second
  // whole candidate gets position 4.
  std::uint64_t position = 0;
  for (const auto* list : {&state.sentence_candidates, &state.whole_candidates}) {
    for (const RealtimeCandidate& candidate : *list) {
      if (same_origin(candidate, suggestion)) return position;
      ++position;
    }
  }
  return std::nullopt;
}

Result<RetainedPath> retained_path(const RealtimeState& state, const RealtimeCandidate& candidate,
                                   const RealtimeQuery& query, const GateOutcome& gate, const CancelFlag* cancel) {
  auto choice = bound_choice(state, candidate, query);
  if (!choice) return std::unexpected(std::move(choice.error()));
  auto scores = retained_transition_scores(state, static_cast<std::uint32_t>(query.layout), *choice, cancel);
  if (!scores) return std::unexpected(std::move(scores.error()));
  auto checked = check_score_decomposition(state.transitions.query.choice(), *scores, *choice);
  if (!checked) return std::unexpected(std::move(checked.error()));
  // The suggestion is admitted by origin even when its flags fail the gate. A path that fails both
  // tests still enters the pool, marked as not admitted.
  const bool admitted = passes_gate_flag_test(candidate, gate.required_flag_bit0, gate.exclude_flagged) ||
                        (gate.second && same_origin(candidate, *gate.second));
  if (!native_choice_digest_matches(*choice)) return fail("unbound retained native path");
  // Must be computed before the choice is moved into the path below.
  std::string identity = query_identity_digest(*choice);
  RetainedPath path;
  path.scores = std::move(*scores);
  path.choice = std::move(*choice);
  path.identity = std::move(identity);
  path.admitted = admitted;
  return path;
}

}  // namespace

Result<void> check_score_decomposition(const ChoiceModel& choices, const RetainedScores& scores,
                                       const NativeChoice& choice) {
  auto observed = recompute_observed_score(scores, choices);
  if (!observed) return std::unexpected(std::move(observed.error()));
  // The total before the terminal terms is held against raw_score, the one after them against
  // ranking_score.
  if (!same_bits(observed->path, choice.raw_score) || !same_bits(observed->ordering, choice.ranking_score)) {
    return fail(std::string(kDecompositionMismatch));
  }
  return {};
}

Result<RetainedPool> build_retained_pool(const RealtimeState& state, const RealtimeQuery& query,
                                         const GateOutcome& gate, const CancelFlag* cancel) {
  RetainedPool pool;
  if (gate.second) {
    auto suggestion = bound_choice(state, *gate.second, query);
    if (!suggestion) return std::unexpected(std::move(suggestion.error()));
    pool.suggestion_identity = query_identity_digest(*suggestion);
    const auto position = suggestion_position(state, *gate.second);
    // A suggestion that matches no candidate is an error, not an absent suggestion.
    if (!position) return fail("gate suggestion missing from retained pool");
    pool.suggestion_present = true;
    pool.suggestion_position = *position;
  }
  pool.exclude_flagged = gate.exclude_flagged ? 1 : 0;
  pool.required_flag_bit0 = gate.required_flag_bit0;
  pool.paths.reserve(state.sentence_candidates.size() + state.whole_candidates.size());
  // Must walk the lists in the same order as suggestion_position, or the stored position would
  // point at another path.
  for (const auto* list : {&state.sentence_candidates, &state.whole_candidates}) {
    for (const RealtimeCandidate& candidate : *list) {
      if (is_cancelled(cancel)) return fail("cancelled");
      auto path = retained_path(state, candidate, query, gate, cancel);
      if (!path) return std::unexpected(std::move(path.error()));
      pool.paths.push_back(std::move(*path));
    }
  }
  pool.end_offset = state.graph ? state.graph->end_offset : 0;
  return pool;
}

}  // namespace tavn
