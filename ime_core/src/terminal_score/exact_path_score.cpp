// SPDX-License-Identifier: Apache-2.0
#include "ime_core/terminal_score/exact_path_score.h"

#include <bit>
#include <cmath>
#include <utility>

#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Scores retained paths as exact rationals, so equality between two paths is not blurred by
// accumulated rounding. Two paths mean the same when their identity, exact score and word and pair
// counts all agree. The same features key a map of anchor weights, filled from the model's stored
// doubles. A separate check decides whether a wanted text stands first among the published records
// and is backed by a complete path.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

Result<Rat> add_exact(const Rat& sum, double x, bool subtract) {
  auto value = rat_from_binary64(x);
  if (!value) return value;
  return rat_add_sub(sum, *value, subtract);
}

bool same_action(const PublishedCandidate& a, const PublishedCandidate& b) {
  return a.text == b.text && a.key_count == b.key_count && a.readings == b.readings && a.tokens == b.tokens &&
         same_bits(a.ui_score, b.ui_score);
}

}  // namespace

// Every finite double is a whole multiple of 2^-1074, so the value is held as a count of such
// units over 2^1074; 1.0 is 2^1074 units. Infinity and NaN have no such form and fail.
Result<Rat> rat_from_binary64(double x) {
  if (!std::isfinite(x)) return fail("nonfinite exact input");
  mpz_class unit_denominator = 1;
  mpz_mul_2exp(unit_denominator.get_mpz_t(), unit_denominator.get_mpz_t(), 1074);
  return rat_normalize(exact_units_of(x), std::move(unit_denominator));
}

// The learned word and pair weights are not part of this score; no model is consulted.
Result<Rat> terminal_score(const RetainedPath& path) {
  if (path.fixed) {
    // The two fixed parts are added as doubles and only the rounded sum is made exact: 0.1 and 0.2
    // give the exact value of the double 0.30000000000000004. Segment scores below are converted
    // one by one instead.
    const double sum = path.fixed->fixed_parts[0] + path.fixed->fixed_parts[1];
    if (!std::isfinite(sum)) return fail(kNonfiniteText);
    return rat_from_binary64(sum);
  }
  Rat total = rat_zero();
  for (const RetainedSegmentScore& token : path.scores.segments) {
    for (const double part : {token.score, token.bonus}) {
      auto next = add_exact(total, part, false);
      if (!next) return next;
      total = std::move(*next);
    }
  }
  const TerminalTerms& terms = path.scores.terms;
  // Bounded by the slot array as well, so a count larger than the array cannot read past it.
  for (std::size_t i = 0; i < terms.count && i < terms.slots.size(); ++i) {
    auto next = add_exact(total, terms.slots[i].value, terms.slots[i].subtract);
    if (!next) return next;
    total = std::move(*next);
  }
  return total;
}

// Each token counts once alone and, if it has a predecessor, once as a pair. Tokens A then B give
// {A}, {B} and {A, B}.
void count_path_feature(FeatureCounts& counts, const std::string& word, const std::optional<std::string>& previous) {
  ++counts[ChoiceFeature{word, std::nullopt}];
  if (previous) ++counts[ChoiceFeature{*previous, word}];
}

FeatureCounts path_features(const RetainedPath& path) {
  FeatureCounts counts;
  if (path.fixed) {
    for (const PathToken& token : path.fixed->tokens) count_path_feature(counts, token.word, token.previous);
  } else {
    for (const RetainedSegmentScore& token : path.scores.segments) {
      count_path_feature(counts, token.text, token.previous_text);
    }
  }
  return counts;
}

Result<bool> same_path_semantics(const RetainedPath& a, const RetainedPath& b) {
  // Differing identities settle the answer before any scoring, so a score error can surface only
  // for paths with equal identities.
  if (a.identity != b.identity) return false;
  auto score_a = terminal_score(a);
  if (!score_a) return std::unexpected(std::move(score_a.error()));
  auto score_b = terminal_score(b);
  if (!score_b) return std::unexpected(std::move(score_b.error()));
  if (!(*score_a == *score_b)) return false;
  return path_features(a) == path_features(b);
}

// Weights already in the map are kept, so seeding again with overlapping features changes nothing
// for them. The counts are ignored. After a failure the entries added so far remain.
Result<void> seed_anchor_weights(std::map<ChoiceFeature, Rat>& anchor_weights, const ChoiceModel& model,
                                 FeatureCounts features) {
  for (const auto& [feature, count] : features) {
    if (anchor_weights.contains(feature)) continue;
    // A single word the model does not know is seeded with 0.
    double stored = 0.0;
    if (feature.is_pair()) {
      stored = choice_pair_lookup(model, feature.word, *feature.next_word);
    } else if (const auto found = model.combined_words.find(feature.word); found != model.combined_words.end()) {
      stored = found->second;
    }
    auto exact = rat_from_binary64(stored);
    if (!exact) return std::unexpected(std::move(exact.error()));
    anchor_weights.emplace(feature, std::move(*exact));
  }
  return {};
}

RetainedPath clone_scored_path(const RetainedPath& path) {
  RetainedPath copy = path;
  // The plain copy's choice is replaced by the result of query_record_clone; the other fields stay
  // as copied.
  copy.choice = query_record_clone(path.choice);
  return copy;
}

// Only the first record and first action are considered. Whatever does not match gives false
// rather than an error.
bool target_published(std::span<const std::optional<NativeChoice>> records,
                      std::span<const PublishedCandidate> actions, std::span<const RetainedPath> rows,
                      const RealtimeQuery& query, std::string_view text) {
  if (records.empty() || !records.front()) return false;
  const NativeChoice& record = *records.front();
  if (record.display.text != text) return false;
  // The record must use up every key of the query, so a partial choice with the right text does
  // not count.
  if (record.display.key_count != query.keys.size()) return false;
  if (!native_choice_digest_matches(record)) return false;
  if (!bound_query_equals(record, query)) return false;
  if (actions.empty() || !same_action(actions.front(), record.display)) return false;
  const std::string identity = query_identity_digest(record);
  for (const RetainedPath& row : rows) {
    if (!row.complete) continue;
    // Identity alone is not enough: the ranking score must match to the bit too.
    if (row.identity == identity && same_bits(row.choice.ranking_score, record.ranking_score)) return true;
  }
  return false;
}

}  // namespace tavn
