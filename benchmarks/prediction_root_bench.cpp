// SPDX-License-Identifier: Apache-2.0
// Next-word prediction as a session asks for it after each commit: 2,000 contexts of one to three
// frequent words on the default zh and mn_cyrl packs that tools/build-data made, limit 9, each
// query timed alone; the median and 99th percentile per query are the figures that matter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "ime_core/engine/prediction.h"
#include "pack_query_timing.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::size_t kContexts = 2000;
constexpr std::size_t kFrequentWords = 5000;
constexpr std::uint32_t kLimit = 9;

// The most frequent words of the lexicon, the words a context is most often made of.
std::vector<std::vector<std::string>> contexts(const std::vector<std::string>& words) {
  std::mt19937 rng(23);
  std::vector<std::vector<std::string>> list(kContexts);
  for (auto& context : list) {
    const std::size_t length = 1 + rng() % 3;
    for (std::size_t i = 0; i < length; ++i) context.push_back(words[rng() % words.size()]);
  }
  return list;
}

void predict_on_pack(benchmark::State& state, const std::string& lang) {
  testdata::TempDir data;
  NullLogSink log;
  auto loaded = load_installed_language(PackDirs{TAVN_DEFAULT_PACK_DIR, data.path() / "packs"}, lang, log);
  if (!loaded) {
    state.SkipWithError(("no default " + lang + " pack (run tools/build-data): " + loaded.error()).c_str());
    return;
  }
  const EngineHandle& view = loaded->handle;
  const std::vector<std::vector<std::string>> list = contexts(bench::frequent_words(view.engine->lexicon, kFrequentWords));
  std::vector<double> micros;
  std::size_t predicted = 0;
  for (auto _ : state) {
    micros.clear();
    predicted = 0;
    for (const auto& context : list) {
      const auto start = std::chrono::steady_clock::now();
      auto got = prediction_root(view, context, kLimit);
      const auto end = std::chrono::steady_clock::now();
      if (!got) {
        state.SkipWithError(got.error().c_str());
        return;
      }
      predicted += got->size();
      benchmark::DoNotOptimize(got);
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  state.counters["queries"] = static_cast<double>(list.size());
  state.counters["predictions_per_query"] = static_cast<double>(predicted) / static_cast<double>(list.size());
  state.counters["median_us"] = bench::percentile(micros, 0.5);
  state.counters["p99_us"] = bench::percentile(micros, 0.99);
  state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
}

void BM_PredictZhDefaultPack(benchmark::State& state) { predict_on_pack(state, "zh"); }
void BM_PredictMnCyrlDefaultPack(benchmark::State& state) { predict_on_pack(state, "mn_cyrl"); }
BENCHMARK(BM_PredictZhDefaultPack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PredictMnCyrlDefaultPack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
