// SPDX-License-Identifier: Apache-2.0
#pragma once
// The time and step budget of one job's preparation, lent to every step that may run long: the
// weight solve and each exact projection take their steps from it and test its time.
#include <chrono>
#include <cstdint>
#include <functional>

#include "ime_core/base/result.h"

namespace tavn {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
MonotonicClock steady_monotonic_clock();

struct ProjectionBudget {
  std::uint64_t steps_used = 0;
  std::uint64_t step_limit = 0;
  std::chrono::steady_clock::time_point started;
  std::chrono::nanoseconds time_limit{0};
  MonotonicClock clock;
};
ProjectionBudget make_projection_budget(std::uint64_t time_limit_ms, std::uint64_t step_limit, MonotonicClock clock);
// One more step, or "projection resource budget exhausted" (and every later step fails too).
Result<void> projection_budget_next(ProjectionBudget& budget);
// Only the time, no step taken.
Result<void> projection_time_check(const ProjectionBudget& budget);
// Whether a step could be taken now, without taking it.
Result<void> projection_budget_allows_step(const ProjectionBudget& budget);

}  // namespace tavn
