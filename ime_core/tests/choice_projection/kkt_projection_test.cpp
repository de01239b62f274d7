// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/kkt_projection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ime_core/choice_projection/stamped_direction.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

Rat q(long n, long d = 1) { return rat_normalize(mpz_class(n), mpz_class(d)); }

std::string text(const Rat& r) {
  return r.denominator() == 1 ? r.numerator().get_str() : r.numerator().get_str() + "/" + r.denominator().get_str();
}
std::string text(const std::vector<Rat>& v) {
  std::string out;
  for (const Rat& r : v) out += (out.empty() ? "" : " ") + text(r);
  return out;
}
std::string text(const FarkasRay& ray) {
  std::string out;
  for (const RayEntry& e : ray) out += (out.empty() ? "" : " ") + std::to_string(e.cut) + ":" + text(e.multiplier);
  return out;
}

// A clock that stands still and counts how often the projection reads it.
struct CountingClock {
  std::shared_ptr<int> reads = std::make_shared<int>(0);
  MonotonicClock clock() const {
    auto counter = reads;
    return [counter] {
      ++*counter;
      return Clock::time_point{};
    };
  }
};

ProjectionBudget fresh_budget(std::uint64_t steps = 1000) {
  return make_projection_budget(60'000, steps, steady_monotonic_clock());
}

struct Expected {
  const char* point;          // nullptr: a ray is expected
  std::vector<std::uint64_t> active;
  const char* multipliers;
  std::uint64_t steps;
  const char* ray;
};

TEST(KktProjection, WorkedCases) {
  struct Case {
    const char* name;
    std::vector<Cut> cuts;
    std::uint64_t dimension;
    Expected expected;
  };
  const Case cases[] = {
      {"no cuts", {}, 2, {"0 0", {}, "", 1, nullptr}},
      {"nothing violated at zero", {Cut{{1, 1}, q(0)}, Cut{{-3, 2}, q(-5, 2)}}, 2, {"0 0", {}, "", 1, nullptr}},
      {"one cut", {Cut{{1, 1}, q(1)}}, 2, {"1/2 1/2", {0}, "1/2", 3, nullptr}},
      // s = 0 and u = (1): a partial step of length 1 drops the first cut in place.
      {"stronger cut replaces", {Cut{{1}, q(1)}, Cut{{1}, q(2)}}, 1, {"2", {1}, "2", 6, nullptr}},
      // t_full = t_part = 1: the full step, then the clean-up drops cut 0 at multiplier zero.
      {"full and partial tie", {Cut{{1, 0}, q(1)}, Cut{{1, 1}, q(2)}}, 2, {"1 1", {1}, "1", 5, nullptr}},
      {"zero normal violated", {Cut{{0, 0}, q(2)}}, 2, {nullptr, {}, "", 0, "0:1"}},
      {"opposed cuts", {Cut{{1}, q(1)}, Cut{{-1}, q(0)}}, 1, {nullptr, {}, "", 0, "0:1 1:1"}},
      {"two active, then a corner", {Cut{{1, 0}, q(1)}, Cut{{0, 1}, q(1)}, Cut{{-1, -1}, q(-3, 2)}}, 2,
       {nullptr, {}, "", 0, "0:1 1:1 2:1"}},
      // Equal ratios in a partial step: the cut with the smaller index leaves first, which decides
      // the order of the ray and the number of steps.
      {"equal ratios, infeasible",
       {Cut{{1, 2}, q(1)}, Cut{{-2, -2}, q(-1)}, Cut{{-1, -1}, q(-1)}, Cut{{1, 0}, q(0)}, Cut{{0, 1}, q(1)}}, 2,
       {nullptr, {}, "", 0, "1:1/2 4:1 3:1"}},
      {"equal ratios, feasible",
       {Cut{{2, 2, 2}, q(1)}, Cut{{0, -1, -1}, q(0)}, Cut{{1, 1, -1}, q(3)}, Cut{{1, -1, 1}, q(1)}}, 3,
       {"2 1/2 -1/2", {2, 3}, "5/4 3/4", 10, nullptr}},
      {"orthogonal pair", {Cut{{1, 0, 0}, q(1, 3)}, Cut{{0, 2, 0}, q(1)}}, 3,
       {"1/3 1/2 0", {0, 1}, "1/3 1/4", 5, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectionBudget budget = fresh_budget();
    Result<ProjectionOutcome> outcome = project_with_kkt(c.cuts, c.dimension, budget);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    if (c.expected.point != nullptr) {
      ASSERT_TRUE(std::holds_alternative<KktProjection>(*outcome)) << text(std::get<FarkasRay>(*outcome));
      const KktProjection& p = std::get<KktProjection>(*outcome);
      EXPECT_EQ(text(p.point), c.expected.point);
      EXPECT_EQ(p.active_cuts, c.expected.active);
      EXPECT_EQ(text(p.multipliers), c.expected.multipliers);
      EXPECT_EQ(p.budget_steps, c.expected.steps);
      EXPECT_EQ(budget.steps_used, c.expected.steps);
    } else {
      ASSERT_TRUE(std::holds_alternative<FarkasRay>(*outcome)) << text(std::get<KktProjection>(*outcome).point);
      EXPECT_EQ(text(std::get<FarkasRay>(*outcome)), c.expected.ray);
    }
  }
}

TEST(KktProjection, FailuresBeforeAnyStep) {
  struct Case {
    const char* name;
    std::vector<Cut> cuts;
    std::uint64_t dimension;
    std::uint64_t time_limit_ms;
    std::uint64_t step_limit;
    std::uint64_t steps_used;
    const char* error;
  };
  const Case cases[] = {
      {"wrong length", {Cut{{1, 1}, q(1)}, Cut{{1}, q(1)}}, 2, 1000, 10, 0, "constraint dimensions differ"},
      {"wrong length with no steps left", {Cut{{1, 1, 0}, q(1)}}, 2, 1000, 10, 10, "constraint dimensions differ"},
      {"steps at the limit", {Cut{{1, 1}, q(1)}}, 2, 1000, 10, 10, "projection resource budget exhausted"},
      {"no steps at all", {}, 2, 1000, 0, 0, "projection resource budget exhausted"},
      {"no time", {Cut{{1, 1}, q(1)}}, 2, 0, 10, 0, "projection resource budget exhausted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingClock clock;
    ProjectionBudget budget = make_projection_budget(c.time_limit_ms, c.step_limit, clock.clock());
    budget.steps_used = c.steps_used;
    const int reads_at_start = *clock.reads;
    Result<ProjectionOutcome> outcome = project_with_kkt(c.cuts, c.dimension, budget);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), c.error);
    EXPECT_EQ(budget.steps_used, c.steps_used) << "no step was taken";
    // The dimensions are checked without the clock; the budget's test reads it once.
    EXPECT_EQ(*clock.reads - reads_at_start, std::string(c.error) == "constraint dimensions differ" ? 0 : 1);
  }
}

TEST(KktProjection, ProjectionsShareOneBudgetsSteps) {
  const std::vector<Cut> one = {Cut{{1, 1}, q(1)}};
  const std::vector<Cut> stronger = {Cut{{1}, q(1)}, Cut{{1}, q(2)}};
  ProjectionBudget budget = fresh_budget(100);
  ASSERT_TRUE(project_with_kkt(one, 2, budget).has_value());
  Result<ProjectionOutcome> second = project_with_kkt(stronger, 1, budget);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(std::get<KktProjection>(*second).budget_steps, 9u);

  // Eight steps cover the first (3) but not the second (6): it fails at its sixth step.
  ProjectionBudget tight = fresh_budget(8);
  ASSERT_TRUE(project_with_kkt(one, 2, tight).has_value());
  Result<ProjectionOutcome> cut_short = project_with_kkt(stronger, 1, tight);
  ASSERT_FALSE(cut_short.has_value());
  EXPECT_EQ(cut_short.error(), "projection resource budget exhausted");
  EXPECT_EQ(tight.steps_used, 8u) << "the budget keeps the steps taken";
}

// The clock is read at the budget's every test: before the work, at each step, before each cut
// of a scan, at each row of a bordering, for each active cut and each cut of the checks and once
// at the end. A time limit that passes at the k-th read fails the projection for every k up to
// the last read, and only then lets it through.
TEST(KktProjection, TestsTheTimeWhereverItMayRunLong) {
  struct Case {
    const char* name;
    std::vector<Cut> cuts;
    std::uint64_t dimension;
    int reads;
  };
  const Case cases[] = {
      // allows, step, scan 1, inner step, step, scan 1, active 1, cut 1, end
      {"one cut", {Cut{{1, 1}, q(1)}}, 2, 9},
      // allows; step, scan 1; inner step; step, scan 2; inner step (partial); inner step, bordering 0
      // rows (the first cut was dropped); step, scan 2; active 1, cuts 2, end
      {"stronger cut replaces", {Cut{{1}, q(1)}, Cut{{1}, q(2)}}, 1, 16},
      // allows; step, scan 1; inner; step, scan 2; inner, bordering 1 row; step, scan 2; active 2,
      // cuts 2, end
      {"orthogonal pair", {Cut{{1, 0, 0}, q(1, 3)}, Cut{{0, 2, 0}, q(1)}}, 3, 17},
      // allows; step, scan 1; inner; step, scan 2; inner, 1 row; step, scan 3; inner; ray, end
      {"corner", {Cut{{1, 0}, q(1)}, Cut{{0, 1}, q(1)}, Cut{{-1, -1}, q(-3, 2)}}, 2, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      CountingClock clock;
      ProjectionBudget budget = make_projection_budget(1000, 100, clock.clock());
      *clock.reads = 0;
      ASSERT_TRUE(project_with_kkt(c.cuts, c.dimension, budget).has_value());
      EXPECT_EQ(*clock.reads, c.reads);
    }
    for (int limit = 1; limit <= c.reads + 1; ++limit) {
      // The time runs out at read `limit`.
      auto reads = std::make_shared<int>(0);
      MonotonicClock clock = [reads, limit] {
        const int read = (*reads)++;  // read 0 is the budget's start
        return Clock::time_point{} + std::chrono::seconds(read >= limit ? 10 : 0);
      };
      ProjectionBudget budget = make_projection_budget(1000, 100, clock);
      Result<ProjectionOutcome> outcome = project_with_kkt(c.cuts, c.dimension, budget);
      if (limit <= c.reads) {
        ASSERT_FALSE(outcome.has_value()) << "time out at read " << limit;
        EXPECT_EQ(outcome.error(), "projection resource budget exhausted");
      } else {
        EXPECT_TRUE(outcome.has_value()) << outcome.error();
      }
    }
  }
}

TEST(KktProjection, OverflowingNormalsFail) {
  const std::int64_t big = std::int64_t{1} << 32;
  struct Case {
    std::vector<Cut> cuts;
    std::uint64_t dimension;
    const char* error;
  };
  const Case cases[] = {
      {{Cut{{big}, q(1)}}, 1, "normal product overflow"},
      {{Cut{{3037000499, 3037000499}, q(1)}}, 2, "normal sum overflow"},
      // A cut that never enters the active set is only evaluated at points, never multiplied.
      {{Cut{{1, 0}, q(1)}, Cut{{3037000499, 3037000499}, q(-1)}}, 2, nullptr},
      // The same normals turned round: violated once the first cut has moved the point.
      {{Cut{{1, 0}, q(1)}, Cut{{-3037000499, -3037000499}, q(-1)}}, 2, "normal sum overflow"},
      {{Cut{{1, 0}, q(1)}, Cut{{-big, 0}, q(-1)}}, 2, "normal product overflow"},
      {{Cut{{1, 0}, q(1)}, Cut{{-3037000499, 0}, q(-1)}}, 2, nullptr},  // c^2 still fits
  };
  for (const Case& c : cases) {
    ProjectionBudget budget = fresh_budget();
    Result<ProjectionOutcome> outcome = project_with_kkt(c.cuts, c.dimension, budget);
    if (c.error == nullptr) {
      EXPECT_TRUE(outcome.has_value()) << outcome.error();
    } else {
      ASSERT_FALSE(outcome.has_value());
      EXPECT_EQ(outcome.error(), c.error);
    }
  }
}

TEST(StampedDirection, ANewUseForgetsTheLastEvenAcrossTheWrap) {
  StampedDirection z(3);
  z.begin();
  z.set(0, q(5));
  EXPECT_TRUE(z.touched(0));
  EXPECT_EQ(z.listed(), std::vector<std::size_t>{0});
  z.begin();
  EXPECT_FALSE(z.touched(0));
  EXPECT_TRUE(z.listed().empty());
  z.set(2, q(1));
  z.set(2, q(3));
  EXPECT_EQ(z.listed(), std::vector<std::size_t>{2}) << "listed once";
  EXPECT_EQ(text(z.at(2)), "3");

  // Coordinate 1 keeps the stamp of generation 1; when the counter wraps it comes back as 1.
  StampedDirection wrap(3);
  wrap.begin();
  EXPECT_EQ(wrap.generation(), 1u);
  wrap.set(1, q(7));
  wrap.set_generation(std::numeric_limits<std::uint32_t>::max());
  wrap.begin();
  EXPECT_EQ(wrap.generation(), 1u);
  EXPECT_FALSE(wrap.touched(1));
  EXPECT_TRUE(wrap.listed().empty());
}

// ---- the oracle: every active set, solved in rationals of the test's own ----

struct Instance {
  std::vector<std::vector<long>> a;
  std::vector<mpq_class> b;
  std::size_t dimension = 0;
};

// Solves G y = c (G square) by elimination; nullopt when inconsistent. A singular but consistent
// system gets any solution: the point A^T y is the same for all.
std::optional<std::vector<mpq_class>> solve(std::vector<std::vector<mpq_class>> g, std::vector<mpq_class> c) {
  const std::size_t n = c.size();
  std::vector<std::size_t> pivot_col;
  std::size_t row = 0;
  for (std::size_t col = 0; col < n && row < n; ++col) {
    std::size_t found = row;
    while (found < n && g[found][col] == 0) ++found;
    if (found == n) continue;
    std::swap(g[found], g[row]);
    std::swap(c[found], c[row]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r == row || g[r][col] == 0) continue;
      mpq_class f = g[r][col] / g[row][col];
      for (std::size_t k = 0; k < n; ++k) g[r][k] -= f * g[row][k];
      c[r] -= f * c[row];
    }
    pivot_col.push_back(col);
    ++row;
  }
  for (std::size_t r = row; r < n; ++r) {
    if (c[r] != 0) return std::nullopt;
  }
  std::vector<mpq_class> y(n);
  for (std::size_t r = 0; r < row; ++r) y[pivot_col[r]] = c[r] / g[r][pivot_col[r]];
  return y;
}

// The minimum-norm feasible point, or nullopt when no point satisfies every cut.
std::optional<std::vector<mpq_class>> oracle(const Instance& in) {
  const std::size_t m = in.a.size();
  std::optional<std::vector<mpq_class>> best;
  mpq_class best_norm;
  for (std::uint32_t mask = 0; mask < (1u << m); ++mask) {
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < m; ++i) {
      if (mask & (1u << i)) set.push_back(i);
    }
    std::vector<std::vector<mpq_class>> g(set.size(), std::vector<mpq_class>(set.size()));
    std::vector<mpq_class> c(set.size());
    for (std::size_t p = 0; p < set.size(); ++p) {
      c[p] = in.b[set[p]];
      for (std::size_t r = 0; r < set.size(); ++r) {
        for (std::size_t k = 0; k < in.dimension; ++k) g[p][r] += in.a[set[p]][k] * in.a[set[r]][k];
      }
    }
    std::optional<std::vector<mpq_class>> y = solve(g, c);
    if (!y) continue;
    std::vector<mpq_class> x(in.dimension);
    for (std::size_t p = 0; p < set.size(); ++p) {
      for (std::size_t k = 0; k < in.dimension; ++k) x[k] += (*y)[p] * in.a[set[p]][k];
    }
    bool feasible = true;
    for (std::size_t i = 0; i < m && feasible; ++i) {
      mpq_class ax;
      for (std::size_t k = 0; k < in.dimension; ++k) ax += in.a[i][k] * x[k];
      feasible = ax >= in.b[i];
    }
    if (!feasible) continue;
    mpq_class norm;
    for (const mpq_class& v : x) norm += v * v;
    if (!best || norm < best_norm) {
      best = x;
      best_norm = norm;
    }
  }
  return best;
}

TEST(KktProjection, AgreesWithAnOracleOnRandomInstances) {
  std::mt19937_64 random(20261219);
  auto uniform = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
  int feasible = 0;
  int infeasible = 0;
  int with_drops = 0;
  for (int n = 0; n < 2000; ++n) {
    Instance in;
    in.dimension = static_cast<std::size_t>(uniform(1, 4));
    const long m = uniform(0, 6);
    for (long i = 0; i < m; ++i) {
      std::vector<long> row(in.dimension);
      for (long& v : row) v = uniform(-3, 3);
      in.a.push_back(row);
      // Dyadic right-hand sides, a few of them negative.
      in.b.push_back(mpq_class(uniform(-4, 12), 1L << uniform(0, 3)));
      in.b.back().canonicalize();
    }
    std::vector<Cut> cuts;
    for (std::size_t i = 0; i < in.a.size(); ++i) {
      Cut cut;
      cut.a.assign(in.a[i].begin(), in.a[i].end());
      cut.b = Rat(in.b[i]);
      cuts.push_back(cut);
    }
    SCOPED_TRACE("instance " + std::to_string(n));
    ProjectionBudget budget = fresh_budget(100000);
    Result<ProjectionOutcome> outcome = project_with_kkt(cuts, in.dimension, budget);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    std::optional<std::vector<mpq_class>> expected = oracle(in);
    if (expected) {
      ++feasible;
      ASSERT_TRUE(std::holds_alternative<KktProjection>(*outcome)) << "a ray for feasible cuts";
      const KktProjection& p = std::get<KktProjection>(*outcome);
      ASSERT_EQ(p.point.size(), in.dimension);
      for (std::size_t k = 0; k < in.dimension; ++k) {
        EXPECT_EQ(p.point[k].value(), (*expected)[k]) << "coordinate " << k;
      }
      ASSERT_EQ(p.multipliers.size(), p.active_cuts.size());
      for (const Rat& multiplier : p.multipliers) EXPECT_GT(multiplier.value(), 0);
      EXPECT_EQ(p.budget_steps, budget.steps_used);
      // More inner passes than two per added cut means partial steps dropped cuts.
      if (p.budget_steps > 2 * p.active_cuts.size() + 1) ++with_drops;
    } else {
      ++infeasible;
      ASSERT_TRUE(std::holds_alternative<FarkasRay>(*outcome)) << "a point for infeasible cuts";
      const FarkasRay& ray = std::get<FarkasRay>(*outcome);
      std::vector<mpq_class> combination(in.dimension);
      mpq_class total;
      for (const RayEntry& entry : ray) {
        ASSERT_LT(entry.cut, in.a.size());
        ASSERT_GE(entry.multiplier.value(), 0);
        for (std::size_t k = 0; k < in.dimension; ++k) combination[k] += entry.multiplier.value() * in.a[entry.cut][k];
        total += entry.multiplier.value() * in.b[entry.cut];
      }
      for (const mpq_class& w : combination) EXPECT_EQ(w, 0);
      EXPECT_GT(total, 0);
    }
  }
  // The draw reaches each road of the method.
  EXPECT_GT(feasible, 1000);
  EXPECT_GT(infeasible, 100);
  EXPECT_GT(with_drops, 50);
}

}  // namespace
}  // namespace tavn
