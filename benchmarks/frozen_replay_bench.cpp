// SPDX-License-Identifier: Apache-2.0
// Replaying frozen choices as choice learning does before it fits weights: for each of 200
// sentences of a generated 500,000-word lexicon, the decoder's first full record of the whole key
// string is replayed against the same engine (graph rebuilt, arcs bound again, path re-scored).
// Reports the median and 99th-percentile time per replay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/choice_commit/frozen_replay.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

struct Frozen {
  std::string keys;
  NativeChoice record;
};

struct Setup {
  EngineHandle handle;
  std::vector<Frozen> records;
};

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto corpus = testdata::synthetic_zh_corpus(500000, 20000, 200, random);
    Setup s;
    s.handle = make_engine_handle(std::move(corpus.engine.engine));
    for (const testdata::SyntheticSentence& sentence : corpus.sentences) {
      RealtimeQuery query;
      query.keys = sentence.keys;
      query.desired_count = 8;
      auto product = realtime_query(s.handle, query);
      if (!product) continue;
      for (const auto& record : product->native_choices) {
        if (record && record->origin != ChoiceOrigin::partial && record->display.key_count == sentence.keys.size()) {
          s.records.push_back({sentence.keys, *record});
          break;
        }
      }
    }
    return s;
  }();
  return built;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_ReplayFrozenChoices(benchmark::State& state) {
  const Setup& s = setup();
  std::vector<double> per_replay_us;
  for (auto _ : state) {
    per_replay_us.clear();
    for (const Frozen& frozen : s.records) {
      RealtimeQuery query;
      query.keys = frozen.keys;
      const auto start = std::chrono::steady_clock::now();
      auto replayed = replay_frozen_choice(s.handle, query, frozen.record);
      const auto stop = std::chrono::steady_clock::now();
      if (!replayed) {
        state.SkipWithError(replayed.error().c_str());
        return;
      }
      benchmark::DoNotOptimize(replayed->ranking_score);
      per_replay_us.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
  }
  state.counters["replays"] = static_cast<double>(per_replay_us.size());
  state.counters["median_us"] = percentile(per_replay_us, 0.5);
  state.counters["p99_us"] = percentile(per_replay_us, 0.99);
}
BENCHMARK(BM_ReplayFrozenChoices)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
