// SPDX-License-Identifier: Apache-2.0
// The swap gate of one key press after the forward search: 192 sentence candidates (six full
// lanes) and 300 whole candidates, half of them flagged, with and without the one-key question.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zh_candidates/realtime_candidates.h"
#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/swap_gate.h"

namespace {

using namespace tavn;

RealtimeState gate_state() {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> score(-30.0, -5.0);
  RealtimeState state;
  state.forward_result = std::make_shared<const ForwardResult>();
  const std::string texts[] = {"你好", "拟好", "你号", "泥好", "尼豪", "你耗"};
  for (std::uint64_t i = 0; i < 192; ++i) {
    auto c = testdata::sentence_candidate(texts[i % 6] + std::to_string(i), score(random), {i % 40, 40 + i},
                                          static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(i % 4));
    state.sentence_candidates.push_back(testdata::with_readings(std::move(c), "ni'hao"));
  }
  for (std::uint64_t i = 0; i < 300; ++i) {
    auto c = testdata::whole_candidate(texts[i % 6] + std::to_string(i), score(random), i,
                                       static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 3));
    state.whole_candidates.push_back(testdata::with_readings(std::move(c), i % 3 == 0 ? "n" : "ni'hao"));
  }
  return state;
}

void BM_SwapGate(benchmark::State& bench, std::string_view keys) {
  RealtimeState state = gate_state();
  for (auto _ : bench) {
    auto out = apply_swap_gate(state, keys, nullptr);
    if (!out) {
      bench.SkipWithError(out.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(out->anchors.data());
  }
}

BENCHMARK_CAPTURE(BM_SwapGate, five_keys, std::string_view("nihao"));
BENCHMARK_CAPTURE(BM_SwapGate, one_key, std::string_view("n"));

}  // namespace

BENCHMARK_MAIN();
