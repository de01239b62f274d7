// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/candidate_selection.h"

#include <algorithm>
#include <compare>
#include <new>
#include <utility>

#include "ime_core/zh_prediction/exact_scores.h"

namespace tavn {

namespace {

constexpr std::string_view kExhausted = "exhausted_tree_exact_order_contract_violation";

// The queue bounds every candidate not found yet, so an empty queue leaves nothing to wait for.
PredictionResult<SelectionOutcome> go_on(std::uint64_t queue_length) {
  if (queue_length == 0) return prediction_fail(kExhausted);
  return SelectionOutcome::pop;
}

// Room for one more element, doubling, so that the appends of one emission cannot fail halfway.
template <class T>
void reserve_one_more(std::vector<T>& list) {
  if (list.size() == list.capacity()) list.reserve(std::max<std::size_t>(4, 2 * list.size()));
}

bool is_emitted(const SelectionState& state, std::string_view surface) {
  return std::find(state.emitted_surfaces.begin(), state.emitted_surfaces.end(), surface) !=
         state.emitted_surfaces.end();
}

// With current gains. An emitted candidate is its own longest emitted prefix, so its gain is zero:
// only a zero gain needs the emitted surfaces searched.
bool is_open(const SelectionState& state, std::size_t i) {
  return !state.gains[i].is_zero() || !is_emitted(state, state.candidates[i].surface);
}

// Whether an emission can change the gain of a candidate: only through the emitted prefixes of
// its surface (what it covers) and the emitted extensions of it (what it leaves out), and an
// emission that is neither enters no sum of the gain nor stands between the surface and one of
// its extensions.
bool emission_touches(std::string_view surface, std::string_view emitted) {
  return surface.starts_with(emitted) || emitted.starts_with(surface);
}

// Gains hold against one emitted list. When it grows by one entry past a non-empty list, the
// gains it cannot change are kept (the same sums in the same order) and the others redone; any
// other change redoes them all. Candidates found since are then added.
PredictionResult<void> refresh_gains(SelectionState& state, const SearchStats& stats, const CancelFlag* cancel) {
  if (state.gains_emitted != stats.emitted.size()) {
    const bool one_more = state.gains_emitted != 0 && state.gains_emitted + 1 == stats.emitted.size();
    if (one_more) {
      // Tested where redoing every gain would first test it.
      if (!state.candidates.empty() && is_cancelled(cancel)) return prediction_fail("cancelled");
      const std::string_view newest = stats.emitted.back().surface;
      for (std::size_t i = 0; i < state.gains.size(); ++i) {
        if (!emission_touches(state.candidates[i].surface, newest)) continue;
        auto gain = candidate_gain(state.candidates[i], stats.emitted);
        if (!gain) return std::unexpected(gain.error());
        state.gains[i] = *gain;
      }
    } else {
      state.gains.clear();
    }
    state.gains_emitted = stats.emitted.size();
    state.best.reset();
    state.ranked = 0;
  }
  while (state.gains.size() < state.candidates.size()) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    auto gain = candidate_gain(state.candidates[state.gains.size()], stats.emitted);
    if (!gain) return std::unexpected(gain.error());
    state.gains.push_back(*gain);
  }
  return {};
}

// The order of the upper endpoints of gain, utility and probability, then of the surfaces.
bool ranks_before(const SelectionState& state, std::size_t a, std::size_t b) {
  const CandidateRecord& x = state.candidates[a];
  const CandidateRecord& y = state.candidates[b];
  if (const auto order = compare_scaled(state.gains[a].hi, state.gains[b].hi); order != 0) return order > 0;
  if (const auto order = compare_scaled(x.utility.hi, y.utility.hi); order != 0) return order > 0;
  if (const auto order = compare_scaled(x.probability.hi, y.probability.hi); order != 0) return order > 0;
  return x.surface < y.surface;
}

// Whether the intervals put the best before every other unemitted candidate.
PredictionResult<bool> bounds_decide(const SelectionState& state, std::size_t best, const CancelFlag* cancel) {
  for (std::size_t i = 0; i < state.candidates.size(); ++i) {
    if (i == best || !is_open(state, i)) continue;
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto order =
        compare_candidate_bounds(state.candidates[best], state.gains[best], state.candidates[i], state.gains[i]);
    if (order != BoundsOrder::first) return false;
  }
  return true;
}

// What an exact step needs besides the texts it scores.
struct ExactContext {
  SelectionState& state;
  SearchStats& stats;
  PredictionSource& source;
  const PredictionContext& context;
  const CancelFlag* cancel;

  PredictionResult<CandidateExactScores> scores(std::string_view text) const {
    return exact_candidate_scores(state.exact, source, context, text, state.emitted_surfaces, stats.budget, cancel);
  }
};

// The exact order of two candidates the intervals left undecided, seen from the champion.
PredictionResult<OrderCertificate> certify_order(const ExactContext& exact, const std::string& champion,
                                                 const std::string& challenger) {
  auto ours = exact.scores(champion);
  if (!ours) return std::unexpected(ours.error());
  auto theirs = exact.scores(challenger);
  if (!theirs) return std::unexpected(theirs.error());
  OrderCertificate certificate{champion, challenger, "unicode_surface", std::move(*ours), std::move(*theirs)};
  const std::pair<const char*, ExactFraction CandidateExactScores::*> keys[] = {
      {"gain", &CandidateExactScores::gain},
      {"utility", &CandidateExactScores::utility},
      {"probability", &CandidateExactScores::probability}};
  for (const auto& [name, field] : keys) {
    auto order = exact_fraction_cmp(certificate.champion_scores.*field, certificate.challenger_scores.*field,
                                    exact.stats.budget, exact.cancel);
    if (!order) return std::unexpected(order.error());
    if (*order != 0) {
      certificate.key = name;
      certificate.order = *order;
      return certificate;
    }
  }
  // The smaller surface ranks first.
  certificate.order = challenger <=> champion;
  return certificate;
}

BoundsOrder bounds_order_of(std::strong_ordering order) {
  if (order > 0) return BoundsOrder::first;
  if (order < 0) return BoundsOrder::second;
  return BoundsOrder::equal;
}

struct Resolution {
  std::size_t champion = 0;
  EmissionProof proof;
};

// A tournament over the unemitted candidates in discovery order, exact scores settling what the
// intervals leave open, then the champion's exact gain against the queue. None: the search must
// go on, and the certificates made are dropped.
PredictionResult<std::optional<Resolution>> resolve_exactly(const ExactContext& exact, std::uint64_t queue_length,
                                                            ScaledNumber frontier_bound) {
  const SelectionState& state = exact.state;
  std::vector<OrderCertificate> certificates;
  std::optional<std::size_t> champion;
  for (std::size_t i = 0; i < state.candidates.size(); ++i) {
    if (!is_open(state, i)) continue;
    if (!champion) {
      champion = i;
      continue;
    }
    const CandidateRecord& holder = state.candidates[*champion];
    const CandidateRecord& challenger = state.candidates[i];
    BoundsOrder order = compare_candidate_bounds(holder, state.gains[*champion], challenger, state.gains[i]);
    if (order == BoundsOrder::undecided) {
      auto certificate = certify_order(exact, holder.surface, challenger.surface);
      if (!certificate) return std::unexpected(certificate.error());
      order = bounds_order_of(certificate->order);
      reserve_one_more(certificates);
      certificates.push_back(std::move(*certificate));
    }
    if (order == BoundsOrder::second) champion = i;
  }
  auto scores = exact.scores(state.candidates[*champion].surface);
  if (!scores) return std::unexpected(scores.error());
  if (queue_length != 0) {
    auto order = exact_fraction_cmp_scaled(scores->gain, frontier_bound.significand, frontier_bound.exponent,
                                           exact.stats.budget, exact.cancel);
    if (!order) return std::unexpected(order.error());
    if (*order <= 0) return std::nullopt;
  }
  return Resolution{*champion, EmissionProof{std::move(certificates), std::move(*scores)}};
}

// The emitted list, its surfaces and the rows grow together or not at all.
PredictionResult<void> emit(const ExactContext& exact, std::size_t index, bool frontier_open,
                            ScaledNumber frontier_bound, std::optional<EmissionProof> proof) {
  SelectionState& state = exact.state;
  SearchStats& stats = exact.stats;
  CandidateRecord record = clone_candidate_record(state.candidates[index]);
  auto tokens = check_token_contract(exact.source, exact.context, record.surface, exact.cancel);
  if (!tokens) return std::unexpected(tokens.error());
  record.new_tokens = std::move(*tokens);
  PredictionRow row{frontier_open, frontier_bound, record.surface, state.gains[index], std::move(proof)};
  std::string surface = record.surface;
  reserve_one_more(stats.rows);
  reserve_one_more(stats.emitted);
  reserve_one_more(state.emitted_surfaces);
  stats.rows.push_back(std::move(row));
  stats.emitted.push_back(std::move(record));
  state.emitted_surfaces.push_back(std::move(surface));
  return {};
}

}  // namespace

PredictionResult<SelectionOutcome> select_candidate(SelectionState& state, SearchStats& stats,
                                                    std::uint64_t desired_count, std::uint64_t queue_length,
                                                    ScaledNumber frontier_bound, PredictionSource& source,
                                                    const PredictionContext& context, const CancelFlag* cancel) try {
  if (auto refreshed = refresh_gains(state, stats, cancel); !refreshed) return std::unexpected(refreshed.error());

  for (; state.ranked < state.candidates.size(); ++state.ranked) {
    const std::size_t i = state.ranked;
    if (!is_open(state, i)) continue;
    if (!state.best || ranks_before(state, i, *state.best)) state.best = i;
  }
  std::optional<std::size_t> best = state.best;
  if (!best) return queue_length == 0 ? SelectionOutcome::complete : SelectionOutcome::pop;
  if (stats.emitted.size() >= desired_count) return go_on(queue_length);

  const bool frontier_open = queue_length != 0;
  bool needs_exact = false;
  if (frontier_open) {
    const ScaledInterval& gain = state.gains[*best];
    if (gain.hi.is_zero() || compare_scaled(frontier_bound, gain.hi) >= 0) return SelectionOutcome::pop;
    needs_exact = gain.lo.is_zero() || compare_scaled(frontier_bound, gain.lo) >= 0;
  }
  if (!needs_exact) {
    auto decided = bounds_decide(state, *best, cancel);
    if (!decided) return std::unexpected(decided.error());
    needs_exact = !*decided;
  }

  const ExactContext exact{state, stats, source, context, cancel};
  std::optional<EmissionProof> proof;
  if (needs_exact) {
    auto resolution = resolve_exactly(exact, queue_length, frontier_bound);
    if (!resolution) return std::unexpected(resolution.error());
    if (!*resolution) return go_on(queue_length);
    best = (*resolution)->champion;
    proof = std::move((*resolution)->proof);
  }
  if (auto emitted = emit(exact, *best, frontier_open, frontier_bound, std::move(proof)); !emitted) {
    return std::unexpected(emitted.error());
  }
  return SelectionOutcome::emitted;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
