// SPDX-License-Identifier: Apache-2.0
// The exact projection on cuts shaped like the weight solve's: each row is a target path's
// feature counts minus a competitor's (4-16 non-zero coefficients, mostly +1 and -1, a few 2s),
// the right-hand side an exact sum of binary64 values (the margin, two error bounds and the
// scores of both paths). 64 cuts over 256 coordinates at most 50 ms; 16 cuts over 48 coordinates at most
// 2 ms, also when the rows share no target (far more cuts end up active). The counter `steps` is the budget's steps per projection.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ime_core/choice_projection/kkt_projection.h"

namespace {

using namespace tavn;

std::vector<Cut> real_shaped_cuts(std::size_t count, std::size_t dimension, std::size_t target_size,
                                  std::uint64_t seed) {
  std::mt19937_64 random(seed);
  auto uniform = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
  };
  // The target path's features: every cut counts them +1 unless its competitor shares them.
  std::vector<std::size_t> target;
  while (target.size() < target_size) {
    std::size_t f = uniform(0, dimension - 1);
    if (std::find(target.begin(), target.end(), f) == target.end()) target.push_back(f);
  }
  std::vector<Cut> cuts;
  while (cuts.size() < count) {
    std::vector<std::int64_t> a(dimension, 0);
    for (std::size_t f : target) {
      if (uniform(0, 2) != 0) a[f] += 1;  // a third of them shared with the competitor
    }
    const std::size_t own = uniform(target_size == 0 ? 4 : 2, 9);
    for (std::size_t k = 0; k < own; ++k) a[uniform(0, dimension - 1)] -= (uniform(0, 7) == 0 ? 2 : 1);
    const std::size_t nonzero = static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [](auto v) { return v != 0; }));
    if (nonzero < 4 || nonzero > 16) continue;
    // A cut is made for a competitor that does not yet trail by the margin: b = 1 + the error
    // bounds of both paths + how far the competitor's score is ahead of the target's.
    std::uniform_real_distribution<double> error(0.0, 1e-9);
    std::uniform_real_distribution<double> target_score(-30.0, -10.0);
    std::uniform_real_distribution<double> lead(0.0, 4.0);
    const double target = target_score(random);
    const double competitor = target + lead(random);
    mpq_class b(1.0);
    b += mpq_class(error(random));
    b += mpq_class(error(random));
    b += mpq_class(competitor);
    b -= mpq_class(target);
    cuts.push_back(Cut{std::move(a), Rat(b)});
  }
  return cuts;
}

void run(benchmark::State& state, std::size_t count, std::size_t dimension, std::size_t target_size = 8) {
  const std::vector<Cut> cuts = real_shaped_cuts(count, dimension, target_size, 39 + count);
  std::uint64_t steps = 0;
  std::size_t active = 0;
  for (auto _ : state) {
    ProjectionBudget budget = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
    Result<ProjectionOutcome> outcome = project_with_kkt(cuts, dimension, budget);
    if (!outcome || !std::holds_alternative<KktProjection>(*outcome)) {
      state.SkipWithError(outcome ? "the cuts were infeasible" : outcome.error().c_str());
      return;
    }
    steps = budget.steps_used;
    active = std::get<KktProjection>(*outcome).active_cuts.size();
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["active"] = static_cast<double>(active);
}

void BM_Project64CutsOver256(benchmark::State& state) { run(state, 64, 256); }
void BM_Project16CutsOver48(benchmark::State& state) { run(state, 16, 48); }
// Competitors of different targets: nothing shared, so far more cuts end up active.
void BM_Project64UnsharedCutsOver256(benchmark::State& state) { run(state, 64, 256, 0); }

BENCHMARK(BM_Project64CutsOver256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Project16CutsOver48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Project64UnsharedCutsOver256)->Unit(benchmark::kMillisecond);

}  // namespace
