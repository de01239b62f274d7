// SPDX-License-Identifier: Apache-2.0
// A realtime query from key string to its published page, on a generated 500,000-word lexicon:
// 200 letter key strings of 4-16 letters, taken in turn.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

struct Setup {
  EngineHandle handle;
  std::vector<std::string> keys;
};

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    Setup s;
    s.handle = make_engine_handle(std::move(engine));
    std::uniform_int_distribution<std::size_t> length(4, 16);
    for (int i = 0; i < 200; ++i) s.keys.push_back(testdata::typed_letters(spellings, random, length(random)));
    return s;
  }();
  return built;
}

RealtimeQuery query_of(const std::string& keys) {
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = 9;
  return query;
}

// The whole query: parse, lattice, evidence, word graph, scores, search, gate, leads, publication.
void BM_RealtimeQuery(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  for (auto _ : state) {
    auto product = realtime_query(s.handle, query_of(s.keys[next]));
    if (!product) state.SkipWithError(product.error().c_str());
    benchmark::DoNotOptimize(product);
    next = (next + 1) % s.keys.size();
  }
}
BENCHMARK(BM_RealtimeQuery)->Unit(benchmark::kMicrosecond);

// The steps after the opening ones: word graph, transition state and first-word scores.
void BM_RealtimeStateOfFrame(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t whole = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const RealtimeQuery query = query_of(s.keys[next]);
    auto start = start_realtime_query(s.handle, query);
    state.ResumeTiming();
    if (!start) {
      state.SkipWithError(start.error().c_str());
      break;
    }
    if (auto* frame = std::get_if<RealtimeFrame>(&*start)) {
      auto realtime = realtime_state_of_frame(s.handle, query, std::move(*frame), nullptr);
      if (!realtime) state.SkipWithError(realtime.error().c_str());
      else whole += realtime->whole_candidates.size();
    }
    next = (next + 1) % s.keys.size();
  }
  state.counters["whole_per_query"] = benchmark::Counter(static_cast<double>(whole), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RealtimeStateOfFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
