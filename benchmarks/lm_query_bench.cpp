// SPDX-License-Identifier: Apache-2.0
// The LM query over the first open key run on a generated 500,000-word lexicon: 200 typed key
// strings of 4-16 keys, as letters and as digit keys, taken in turn. The state is built and the
// forward search run outside the timed part of each iteration, so the numbers are the query's own work: suffix and
// reach passes, spelling slots and the completions of an open tail.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/lm_query.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/forward_search.h"

namespace {

using namespace tavn;

struct Setup {
  EngineHandle handle;
  std::vector<std::string> letters;
  std::vector<std::string> digits;
};

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    Setup s;
    s.handle = make_engine_handle(std::move(engine));
    std::uniform_int_distribution<std::size_t> length(4, 16);
    for (int i = 0; i < 200; ++i) {
      s.letters.push_back(testdata::typed_letters(spellings, random, length(random)));
      s.digits.push_back(map_layout_letters(s.letters.back(), ChineseInputLayout::digits));
    }
    return s;
  }();
  return built;
}

void run_lm_query(benchmark::State& state, const std::vector<std::string>& keys, ChineseInputLayout layout) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t entries = 0;
  std::size_t arcs = 0;
  for (auto _ : state) {
    RealtimeQuery query;
    query.keys = keys[next];
    query.layout = layout;
    query.desired_count = 9;
    query.lm_limit = 10;
    next = (next + 1) % keys.size();
    auto start = start_realtime_query(s.handle, query);
    if (!start) {
      state.SkipWithError(start.error().c_str());
      break;
    }
    auto* frame = std::get_if<RealtimeFrame>(&*start);
    if (frame == nullptr) {
      state.SetIterationTime(0.0);
      continue;
    }
    const KeyParse parse = frame->primary;
    auto realtime = realtime_state_of_frame(s.handle, query, std::move(*frame), nullptr);
    if (!realtime || !run_forward_search(*realtime, nullptr)) {
      state.SkipWithError("no realtime state");
      break;
    }
    const auto started = std::chrono::steady_clock::now();
    auto answers = lm_query(*realtime, parse, query.keys, query.lm_limit, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (!answers) {
      state.SkipWithError(answers.error().c_str());
      break;
    }
    entries += answers->size();
    arcs += realtime->graph->arcs.size();
    benchmark::DoNotOptimize(answers);
  }
  state.counters["entries_per_query"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
  state.counters["arcs_per_query"] = benchmark::Counter(static_cast<double>(arcs), benchmark::Counter::kAvgIterations);
}

void BM_LmQueryLetters(benchmark::State& state) {
  run_lm_query(state, setup().letters, ChineseInputLayout::letters);
}
BENCHMARK(BM_LmQueryLetters)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LmQueryDigits(benchmark::State& state) {
  run_lm_query(state, setup().digits, ChineseInputLayout::digits);
}
BENCHMARK(BM_LmQueryDigits)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
