// SPDX-License-Identifier: Apache-2.0
#pragma once
// The solve's exact view of a decoder path: its exact score at a weight point, and an exact bound
// on how far the decoder's binary64 ordering score can lie from it.
#include "ime_core/base/result.h"
#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/terminal_score/exact_path_score.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/user_model/exact_rational.h"
#include "ime_core/zh_realtime/retained_path.h"

namespace tavn {

inline constexpr const char* kMissingAnchorWeight = "missing anchor weight";

// What the score model needs of a path, taken once.
struct PathTerms {
  Rat terminal;  // terminal_score
  FeatureCounts features;
};
Result<PathTerms> path_terms(const RetainedPath& path);

// The weight point x of a feature: the current point's entry, else the anchor's; a feature in
// neither was never seeded and fails with "missing anchor weight".
Result<const Rat*> current_weight(const ChoiceSolveArgs& args, const ChoiceFeature& feature);

// T(P, x) = terminal + sum count(f) x_f at the current point.
Result<Rat> exact_path_score(const ChoiceSolveArgs& args, const PathTerms& path);
// The same at the anchor point (an absent anchor is 0).
Rat anchor_path_score(const ChoiceSolveArgs& args, const PathTerms& path);

// E(P) = |exact(observed) - (terminal + sum count(f) exact(w_f))| + sum count(f) |x_f - exact(w_f)|,
// w_f being the live table's stored weight and x_f the current point.
Result<Rat> path_error_bound(const ChoiceSolveArgs& args, const PathTerms& path, double observed,
                             const ChoiceModel& live);

// Per feature the target's count minus the competitor's in signed 64 bits, zeros dropped; a count
// that leaves the range fails with "feature multiplicity overflow".
Result<CutRow> certified_cut_row(const FeatureCounts& target, const FeatureCounts& competitor);

// The stored binary64 weight of a feature in a table, 0.0 when absent.
double stored_weight(const ChoiceModel& table, const ChoiceFeature& feature);

}  // namespace tavn
