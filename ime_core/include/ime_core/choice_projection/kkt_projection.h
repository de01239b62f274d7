// SPDX-License-Identifier: Apache-2.0
#pragma once
// The point of smallest Euclidean norm that satisfies every cut, found in exact rationals by the
// dual active-set method of Goldfarb and Idnani and returned with a certificate it has checked
// against the Karush-Kuhn-Tucker conditions; or, when no point satisfies the cuts, a checked
// Farkas ray. Runs on the model-writer thread under the job's budget.
#include <cstdint>
#include <variant>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/choice_projection/farkas_certificate.h"
#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/user_model/exact_rational.h"

namespace tavn {

struct KktProjection {
  std::vector<Rat> point;
  std::vector<std::uint64_t> active_cuts;  // in the order they were added
  std::vector<Rat> multipliers;            // aligned with active_cuts, all >= 0
  std::uint64_t budget_steps = 0;          // the budget's steps_used when the checks passed
};

using ProjectionOutcome = std::variant<KktProjection, FarkasRay>;

// Takes one budget step per pass of the outer and of the inner loop; the budget keeps them on
// failure too.
Result<ProjectionOutcome> project_with_kkt(const std::vector<Cut>& cuts, std::uint64_t dimension,
                                           ProjectionBudget& budget);

}  // namespace tavn
