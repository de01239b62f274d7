// SPDX-License-Identifier: Apache-2.0
// The selection step the prediction search runs once per pass of its loop, on the path most passes
// take: the best found candidate is not yet above the queue's bound, so the step asks for a pop.
// "Wait" reuses the cached gains; "Regain" recomputes every gain, as after an emission. Found
// candidates are random Chinese texts of 1 to 4 characters, 8 of them already emitted, some of
// which extend others. "allocs" counts allocations per step.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/candidate_selection.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace {

using namespace tavn;
using tavn::bench::g_allocations;

constexpr std::size_t kEmitted = 8;

ScaledInterval random_probability(std::mt19937_64& random) {
  const double lo = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
  const double hi = lo * (1 + 0x1p-40) < 2 ? lo * (1 + 0x1p-40) : lo;
  const auto exponent = -static_cast<std::int64_t>(random() % 24) - 2;
  return {ScaledNumber{lo, exponent}, ScaledNumber{hi, exponent}};
}

struct Found {
  std::shared_ptr<Engine> engine = testdata::engine_from_tables(testdata::minimal_v5_tables({"中", "国"}));
  PredictionSource source{engine};
  PredictionContext context{"人", false};
  SelectionState state;
  SearchStats stats;

  explicit Found(std::size_t count) {
    std::mt19937_64 random(212);
    std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 63);  // few characters: shared prefixes
    while (state.candidates.size() < count) {
      std::string surface;
      // About a fourth begin with an earlier candidate's text.
      if (state.candidates.size() > 4 && random() % 4 == 0) {
        surface = state.candidates[random() % state.candidates.size()].surface;
      }
      const std::size_t length = 1 + random() % 4;
      while (count_char_starts(surface) < length) append_utf8(surface, han(random));
      const ScaledInterval p = random_probability(random);
      state.candidates.push_back({surface, {}, p, *scale_interval_by_count(p, count_char_starts(surface))});
    }
    for (std::size_t i = 0; i < kEmitted; ++i) {
      const CandidateRecord& record = state.candidates[i * count / kEmitted];
      stats.emitted.push_back(record);
      state.emitted_surfaces.push_back(record.surface);
    }
  }

  void step(benchmark::State& bench) {
    const auto outcome = select_candidate(state, stats, 16, 1, ScaledNumber{1.0, 10}, source, context, nullptr);
    if (!outcome || *outcome != SelectionOutcome::pop) bench.SkipWithError("the step did not wait");
  }
};

void BM_SelectionWait(benchmark::State& bench) {
  Found found(static_cast<std::size_t>(bench.range(0)));
  found.step(bench);
  const std::uint64_t before = g_allocations.load();
  for (auto _ : bench) found.step(bench);
  bench.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectionWait)->Arg(32)->Arg(256);

void BM_SelectionRegain(benchmark::State& bench) {
  Found found(static_cast<std::size_t>(bench.range(0)));
  const std::uint64_t before = g_allocations.load();
  for (auto _ : bench) {
    found.state.gains_emitted = ~std::size_t{0};  // as if the emitted list had just grown
    found.step(bench);
  }
  bench.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectionRegain)->Arg(32)->Arg(256);

}  // namespace
