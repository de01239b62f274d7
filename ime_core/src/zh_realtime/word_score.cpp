// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/word_score.h"

#include <algorithm>
#include <optional>

#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Share of the base probability that stands in for a lower order a count model lacks.
constexpr double kCountBackoffShare = 0.15;

// A word the row does not list gives nullopt, which the caller treats differently from a listed
// word of probability 0. A cancelled scan also gives nullopt, so the flag must be tested before
// the result.
std::optional<double> own_probability(const TransitionRow& row, std::uint32_t word, const CancelFlag* cancel,
                                      bool& cancelled) {
  const RowSlice& items = row.items;
  if (row.kind == TransitionRowKind::Probabilities) {
    // A lower-bound search, so the entries of a probability row must be sorted by word. lo may end
    // at items.count, which has to be ruled out before an entry is read.
    std::uint64_t lo = 0;
    std::uint64_t hi = items.count;
    while (lo < hi) {
      const std::uint64_t mid = lo + (hi - lo) / 2;
      if (items.entry(mid).word < word) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == items.count) return std::nullopt;
    const RowEntry entry = items.entry(lo);
    if (entry.word != word) return std::nullopt;
    return static_cast<double>(entry.value) / static_cast<double>(row.scale) * row.weight;
  }
  // Count rows are unsorted; the last listing of the word counts.
  for (std::uint64_t i = items.count; i-- > 0;) {
    if (is_cancelled(cancel)) {
      cancelled = true;
      return std::nullopt;
    }
    const RowEntry entry = items.entry(i);
    if (entry.word != word) continue;
    const double count = static_cast<double>(entry.value);
    if (row.kind == TransitionRowKind::DiscountedCounts) {
      // A count of 3 with discount 0.75, total 10 and weight 1 gives 0.225. A count at or below
      // the discount gives 0, yet the word still counts as listed.
      return std::max(count - row.discount, 0.0) / row.total * row.weight;
    }
    // In an undiscounted row a zero count is no listing: the scan goes on to earlier entries.
    if (entry.value == 0) continue;
    return count / row.total * row.weight;
  }
  return std::nullopt;
}

}  // namespace

RowProbability adjust_word_probability(const TransitionRow& row, std::uint32_t word, double x,
                                       const CancelFlag* cancel) {
  bool cancelled = false;
  const std::optional<double> own = own_probability(row, word, cancel, cancelled);
  if (cancelled) return {true, x};
  double value = 0.0;
  if (row.interpolation == RowInterpolation::Interpolating) {
    // With own 0.2, x 0.1 and backoff mass 0.3 the result is 0.23; an unlisted word gets just
    // 0.03.
    value = own.value_or(0.0) + x * row.backoff_mass;
  } else {
    value = own.value_or(x);
  }
  return {is_cancelled(cancel), value};
}

// Works from the lowest order up: p, then the parent row, then this row, with each result passed
// on as the next x.
RowProbability transition_probability(const TransitionRow& rows, std::uint32_t word, double p,
                                      const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return {true, p};
  if (rows.no_context) return {false, p};
  const bool has_own_row = rows.interpolation != RowInterpolation::NoTopRow;
  double x = p;
  if (rows.probability_model) {
    if (rows.parent) {
      const RowProbability step = adjust_word_probability(*rows.parent, word, x, cancel);
      if (step.cancelled) return step;
      x = step.probability;
    }
  } else {
    const double b = kCountBackoffShare * p;
    x = b;
    if (rows.parent) {
      // A replacing parent returns its input unchanged for an unlisted word, so it gets the
      // reduced share; otherwise the full p goes in, which an interpolating parent scales by its
      // own backoff mass.
      const double lower = rows.parent->interpolation == RowInterpolation::Replacing ? b : p;
      const RowProbability step = adjust_word_probability(*rows.parent, word, lower, cancel);
      if (step.cancelled) return step;
      // A parent value of 0, such as a fully discounted count, falls back to b: for p = 0.02 that
      // is 0.003.
      x = step.probability > 0.0 ? step.probability : b;
    }
  }
  if (has_own_row) return adjust_word_probability(rows, word, x, cancel);
  return {false, x};
}

// Evidence is mixed in while the value is a probability, the query's first and the context's on
// top of that result; choice weights are added later, to the logarithm.
Result<double> composed_word_score(const PersonalEvidence& query_evidence, bool no_word_weights,
                                   const TransitionContext& context, const WordTransitionInputs& item,
                                   const CancelFlag* cancel, ComposingLogMemo* logs) {
  double p = item.base_probability;
  if (context.rows) {
    const RowProbability step = transition_probability(*context.rows, item.word, p, cancel);
    if (step.cancelled) return fail("cancelled");
    p = step.probability;
  } else if (is_cancelled(cancel)) {
    return fail("cancelled");
  }
  auto mixed = posterior_word_probability(query_evidence.row, p, item.static_evidence_count);
  if (!mixed) return mixed;
  p = *mixed;
  if (context.evidence && context.evidence->applies_in_context()) {
    const double count = static_word_weight_lookup(context.evidence->table, item.text);
    mixed = posterior_word_probability(context.evidence->row, p, count);
    if (!mixed) return mixed;
    p = *mixed;
  }
  auto score = logs != nullptr ? logs->log_probability(p) : composing_log_probability(p);
  if (!score) return score;
  if (no_word_weights && context.choice_pairs == nullptr) return score;
  double pair_weight = 0.0;
  if (context.choice_pairs != nullptr) {
    const auto it = context.choice_pairs->find(item.text);
    if (it != context.choice_pairs->end()) pair_weight = it->second;
  }
  const double h = pair_weight + item.choice_word_weight;
  if (!finite_or_domain_error(h)) return fail("nonfinite signed choice parameter");
  // Two finite terms can still overflow when added, so the sum is checked again.
  return finite_or_domain_error(*score + h);
}

}  // namespace tavn
