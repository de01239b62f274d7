// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_learning/score_model.h"

#include <limits>
#include <utility>

namespace tavn {
namespace {

// Does the exact arithmetic behind the margin tests. A path scores its terminal part plus count
// times weight for each feature, taken at the current point, at the anchors or with the stored
// doubles. The error bound links the decoder's floating-point score to the exact one, and the cut
// row is the difference between two paths' feature counts.
Rat times_count(const Rat& x, std::uint64_t count) {
  if (count == 1) return x;
  mpq_class product = x.value();
  product *= mpz_class(static_cast<unsigned long>(count));
  return Rat(std::move(product));
}

Rat magnitude(const Rat& x) { return x.sign() < 0 ? rat_neg(x) : x; }

}  // namespace

Result<PathTerms> path_terms(const RetainedPath& path) {
  auto terminal = terminal_score(path);
  if (!terminal) return std::unexpected(std::move(terminal.error()));
  return PathTerms{std::move(*terminal), path_features(path)};
}

double stored_weight(const ChoiceModel& table, const ChoiceFeature& feature) {
  if (feature.is_pair()) return choice_pair_lookup(table, feature.word, *feature.next_word);
  const auto found = table.combined_words.find(feature.word);
  return found == table.combined_words.end() ? 0.0 : found->second;
}

// The projected point comes first. A feature that no cut mentions is absent from it and keeps its
// anchor. The pointer leads into one of the two maps, so it must not be held while that map is
// cleared.
Result<const Rat*> current_weight(const ChoiceSolveArgs& args, const ChoiceFeature& feature) {
  if (const auto found = args.current_point.find(feature); found != args.current_point.end()) return &found->second;
  if (const auto found = args.anchor_weights.find(feature); found != args.anchor_weights.end()) return &found->second;
  return fail(kMissingAnchorWeight);
}

Result<Rat> exact_path_score(const ChoiceSolveArgs& args, const PathTerms& path) {
  Rat total = path.terminal;
  for (const auto& [feature, count] : path.features) {
    auto x = current_weight(args, feature);
    if (!x) return std::unexpected(std::move(x.error()));
    total = rat_add_sub(total, times_count(**x, count), false);
  }
  return total;
}

// A feature without an anchor counts as weight zero here, while exact_path_score fails on it.
Rat anchor_path_score(const ChoiceSolveArgs& args, const PathTerms& path) {
  Rat total = path.terminal;
  for (const auto& [feature, count] : path.features) {
    const auto found = args.anchor_weights.find(feature);
    if (found != args.anchor_weights.end()) total = rat_add_sub(total, times_count(found->second, count), false);
  }
  return total;
}

// Bounds the distance from the observed score to the exact one by the triangle inequality. With
// observed 5.25, stored score 5 and one feature used twice at x = 1 and w = 0.875, the bound is
// 0.25 + 2 * 0.125 = 0.5.
Result<Rat> path_error_bound(const ChoiceSolveArgs& args, const PathTerms& path, double observed,
                             const ChoiceModel& live) {
  auto exact_observed = rat_from_binary64(observed);
  if (!exact_observed) return exact_observed;
  Rat stored_score = path.terminal;
  Rat drift = rat_zero();
  for (const auto& [feature, count] : path.features) {
    auto w = rat_from_binary64(stored_weight(live, feature));
    if (!w) return w;
    auto x = current_weight(args, feature);
    if (!x) return std::unexpected(std::move(x.error()));
    stored_score = rat_add_sub(stored_score, times_count(*w, count), false);
    drift = rat_add_sub(drift, times_count(magnitude(rat_add_sub(**x, *w, true)), count), false);
  }
  return rat_add_sub(magnitude(rat_add_sub(*exact_observed, stored_score, true)), drift, false);
}

Result<CutRow> certified_cut_row(const FeatureCounts& target, const FeatureCounts& competitor) {
  constexpr const char* kOverflow = "feature multiplicity overflow";
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  CutRow row;
  for (const auto& [feature, count] : target) {
    // Tested before the cast, because a larger count would not fit the signed entry.
    if (count > kMax) return fail(kOverflow);
    row.emplace(feature, static_cast<std::int64_t>(count));
  }
  for (const auto& [feature, count] : competitor) {
    if (count > kMax) return fail(kOverflow);
    // A feature that only the competitor has starts at 0 and ends negative.
    std::int64_t& entry = row[feature];
    if (__builtin_sub_overflow(entry, static_cast<std::int64_t>(count), &entry)) return fail(kOverflow);
  }
  // Target {A:2, B:1} against competitor {B:1, C:3} leaves {A:2, C:-3}. Dropping B keeps it from
  // becoming a coordinate of the projection.
  std::erase_if(row, [](const auto& entry) { return entry.second == 0; });
  return row;
}

}  // namespace tavn
