// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/projection_budget.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

// Drives a projection budget of 5 ms and one step with a clock the test sets by hand. The clock
// lambda captures now by reference, so each assignment to now moves the budget's time. The single
// step is the probe: had either check taken it, steps_used would no longer be 0.
TEST(ProjectionBudget, TheTimeTestTakesNoStepAndFailsAtTheLimit) {
  Clock::time_point now{};
  const MonotonicClock clock = [&] { return now; };
  ProjectionBudget budget = make_projection_budget(5, 1, clock);
  struct Case {
    std::chrono::nanoseconds elapsed;
    bool time_left;
  };
  const Case cases[] = {
      {std::chrono::nanoseconds(0), true},
      {std::chrono::nanoseconds(4'999'999), true},
      {std::chrono::milliseconds(5), false},  // elapsed must be below the limit
      {std::chrono::seconds(1), false},
  };
  for (const Case& c : cases) {
    now = Clock::time_point{} + c.elapsed;
    Result<void> time = projection_time_check(budget);
    EXPECT_EQ(time.has_value(), c.time_left) << c.elapsed.count();
    Result<void> allows = projection_budget_allows_step(budget);
    EXPECT_EQ(allows.has_value(), c.time_left) << c.elapsed.count();
    if (!c.time_left) {
      EXPECT_EQ(time.error(), "projection resource budget exhausted");
      EXPECT_EQ(allows.error(), "projection resource budget exhausted");
    }
    EXPECT_EQ(budget.steps_used, 0u) << "neither takes a step";
  }
  // The last case left one second elapsed, so the clock goes back first; otherwise taking the step
  // would fail on time and not show the step limit.
  now = Clock::time_point{};
  ASSERT_TRUE(projection_budget_next(budget).has_value());
  EXPECT_TRUE(projection_time_check(budget).has_value()) << "time is left although the steps are not";
  EXPECT_EQ(projection_budget_allows_step(budget).error(), "projection resource budget exhausted");
}

}  // namespace
}  // namespace tavn
