// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/observed_score.h"

#include <cmath>
#include <optional>
#include <string>

#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Recomputes a path's score in double arithmetic from its stored parts and the model's word and
// pair weights, returning the path total and the value used for ordering. Segment paths add
// terminal terms to get the ordering value, while fixed paths use one sum for both. Nonfinite
// values are reported as errors along the way. Results may be compared bit for bit with stored
// scores, so the order of additions is part of the contract.
double word_weight(const ChoiceModel& choices, std::string_view word) {
  const auto found = choices.combined_words.find(word);
  return found != choices.combined_words.end() ? found->second : 0.0;
}

// The learned weight of a word on a path: its own weight plus that of the pair it ends.
Result<double> learned_weight(const ChoiceModel& choices, const std::string& word,
                              const std::optional<std::string>& previous) {
  // A word missing from the model weighs 0, and so does the pair when there is no previous word.
  const double a = word_weight(choices, word);
  const double q = previous ? choice_pair_lookup(choices, *previous, word) : 0.0;
  if (!std::isfinite(a) || !std::isfinite(q)) return fail(kNonfiniteText);
  return finite_or_domain_error(a + q);
}

}  // namespace

Result<ObservedScore> recompute_observed_score(const RetainedScores& scores, const ChoiceModel& choices) {
  double total = 0.0;
  for (const RetainedSegmentScore& segment : scores.segments) {
    auto weights = learned_weight(choices, segment.text, segment.previous_text);
    if (!weights) return std::unexpected(std::move(weights.error()));
    if (!std::isfinite(segment.score) || !std::isfinite(segment.bonus)) return fail(kNonfiniteText);
    auto t = finite_or_domain_error(*weights + segment.score);
    if (!t) return std::unexpected(std::move(t.error()));
    if (scores.whole) {
      // A whole path replaces the total instead of adding to it.
      total = *t + segment.bonus;
    } else {
      auto sum = finite_or_domain_error(total + *t);
      if (!sum) return std::unexpected(std::move(sum.error()));
      // The bonus is added after the running sum, not to the segment first, since regrouping could
      // change the rounding. From a total of 1, weights 0.5, score -2 and bonus 0.25 give -0.5 and
      // then -0.25.
      total = *sum + segment.bonus;
    }
    if (!std::isfinite(total)) return fail(kNonfiniteText);
  }
  // With no segments the terms are applied to 0.
  auto ordering = apply_terminal_score(scores.terms, total);
  if (!ordering) return std::unexpected(std::move(ordering.error()));
  return ObservedScore{total, *ordering};
}

// Token weights are summed first, then the two fixed parts are joined and added as one number. No
// terminal terms apply, so both results are equal.
Result<ObservedScore> recompute_observed_score(const FixedTerminalScore& fixed, const ChoiceModel& choices) {
  double total = 0.0;
  for (const PathToken& token : fixed.tokens) {
    auto weights = learned_weight(choices, token.word, token.previous);
    if (!weights) return std::unexpected(std::move(weights.error()));
    auto sum = finite_or_domain_error(total + *weights);
    if (!sum) return std::unexpected(std::move(sum.error()));
    total = *sum;
  }
  if (!std::isfinite(fixed.fixed_parts[0]) || !std::isfinite(fixed.fixed_parts[1])) return fail(kNonfiniteText);
  auto parts = finite_or_domain_error(fixed.fixed_parts[0] + fixed.fixed_parts[1]);
  if (!parts) return std::unexpected(std::move(parts.error()));
  auto sum = finite_or_domain_error(total + *parts);
  if (!sum) return std::unexpected(std::move(sum.error()));
  return ObservedScore{*sum, *sum};
}

// A path with a fixed score ignores its segment scores.
Result<ObservedScore> recompute_observed_score(const RetainedPath& path, const ChoiceModel& choices) {
  if (path.fixed) return recompute_observed_score(*path.fixed, choices);
  return recompute_observed_score(path.scores, choices);
}

}  // namespace tavn
