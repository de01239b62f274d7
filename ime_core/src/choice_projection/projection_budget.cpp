// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/projection_budget.h"

#include <algorithm>
#include <limits>

namespace tavn {
namespace {

// Limits a projection by elapsed time and by a count of steps, both held in one ProjectionBudget
// that callers pass along. The clock is read once at creation and again at each check, so the
// budget keeps its own clock function. A failed check gives the same error whether time or steps
// ran out.
constexpr const char* kExhausted = "projection resource budget exhausted";

bool time_left(const ProjectionBudget& budget) { return budget.clock() - budget.started < budget.time_limit; }

}  // namespace

MonotonicClock steady_monotonic_clock() {
  return [] { return std::chrono::steady_clock::now(); };
}

ProjectionBudget make_projection_budget(std::uint64_t time_limit_ms, std::uint64_t step_limit, MonotonicClock clock) {
  ProjectionBudget budget;
  budget.step_limit = step_limit;
  budget.clock = std::move(clock);
  budget.started = budget.clock();
  // Milliseconds past what nanoseconds hold are as good as no limit.
  constexpr std::uint64_t kMaxMs = std::numeric_limits<std::int64_t>::max() / 1'000'000;
  budget.time_limit = std::chrono::milliseconds(std::min(time_limit_ms, kMaxMs));
  return budget;
}

Result<void> projection_budget_next(ProjectionBudget& budget) {
  // The step is counted only when it is granted. With a step_limit of 2, two calls succeed and the
  // third fails, leaving steps_used at 2.
  if (time_left(budget) && budget.steps_used < budget.step_limit) {
    ++budget.steps_used;
    return {};
  }
  return fail(kExhausted);
}

Result<void> projection_time_check(const ProjectionBudget& budget) {
  if (time_left(budget)) return {};
  return fail(kExhausted);
}

Result<void> projection_budget_allows_step(const ProjectionBudget& budget) {
  if (time_left(budget) && budget.steps_used < budget.step_limit) return {};
  return fail(kExhausted);
}

}  // namespace tavn
