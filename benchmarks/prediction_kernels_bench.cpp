// SPDX-License-Identifier: Apache-2.0
// The two next-character kernels on the default zh pack that tools/build-data made (skipped
// without it). As the search calls them: the context one character longer than the lattice the
// source holds, in a source whose other caches are cold for the new character (distribution at
// most 300 us, bound at most 150 us); and a fresh 16-character context in a fresh source (at most
// 10 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "default_packs/everyday_chinese.h"
#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/next_character_kernels.h"
#include "ime_core/zh_prediction/static_index.h"

namespace {

using namespace tavn;

// A kernel call on a new source that holds the lattice of the cached context when there is one.
struct KernelCase {
  std::optional<PredictionContext> cached;
  PredictionContext context;
};

struct Setup {
  EngineView view;
  StaticIndexRef index;
  std::vector<KernelCase> steps;          // one character longer than the cached context
  std::vector<KernelCase> long_contexts;  // 16 characters each, nothing cached
  std::string error;
};

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t before = rest.size();
    next_code_point(rest);
    out.emplace_back(text.substr(text.size() - before, before - rest.size()));
  }
  return out;
}

// Every everyday sentence cut before each of its characters from the second on, and 16-character
// runs of the sentences read one after another.
void cut_contexts(Setup& s) {
  std::vector<std::string> all;
  for (const auto& typed : testdata::kEverydayChinese) {
    const auto chars = characters(typed.text);
    std::string prefix = chars[0];
    for (std::size_t i = 1; i < chars.size(); ++i) {
      s.steps.push_back({PredictionContext{prefix, true}, {prefix + chars[i], true}});
      prefix += chars[i];
    }
    all.insert(all.end(), chars.begin(), chars.end());
  }
  for (std::size_t at = 0; at + 16 <= all.size(); at += 16) {
    std::string text;
    for (std::size_t i = at; i < at + 16; ++i) text += all[i];
    s.long_contexts.push_back({std::nullopt, {text, true}});
  }
}

Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
    if (!zh.error.empty()) {
      s.error = zh.error;
      return false;
    }
    s.view = zh.view;
    s.index = zh.index;
    cut_contexts(s);
    return true;
  }();
  (void)once;
  return s;
}

// One timed kernel call per iteration; making the source and its lattice is not timed.
template <class Kernel>
void time_kernel(benchmark::State& state, const std::vector<KernelCase>& cases, Kernel kernel) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const KernelCase& c = cases[next++ % cases.size()];
    auto source = std::make_unique<PredictionSource>(s.view, s.index);
    if (c.cached) {
      if (auto warm = next_character_bound(*source, *c.cached, nullptr); !warm) {
        state.SkipWithError(std::string(warm.error().code()).c_str());
        return;
      }
    }
    state.ResumeTiming();
    auto result = kernel(*source, c.context, nullptr);
    if (!result) {
      state.SkipWithError(std::string(result.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
}

// Every listed mass summed, and, as the search asks for it, each left until a bundle visits it.
PredictionResult<NextCharDistribution> summed(PredictionSource& source, const PredictionContext& context,
                                              const CancelFlag* cancel) {
  return next_character_distribution(source, context, cancel, MassListing::resolved);
}
PredictionResult<NextCharDistribution> deferred(PredictionSource& source, const PredictionContext& context,
                                                const CancelFlag* cancel) {
  return next_character_distribution(source, context, cancel, MassListing::deferred);
}

void BM_DistributionOneCharacterLonger(benchmark::State& state) { time_kernel(state, setup().steps, summed); }
BENCHMARK(BM_DistributionOneCharacterLonger)->Unit(benchmark::kMicrosecond);

void BM_DeferredDistributionOneCharacterLonger(benchmark::State& state) {
  time_kernel(state, setup().steps, deferred);
}
BENCHMARK(BM_DeferredDistributionOneCharacterLonger)->Unit(benchmark::kMicrosecond);

void BM_BoundOneCharacterLonger(benchmark::State& state) { time_kernel(state, setup().steps, next_character_bound); }
BENCHMARK(BM_BoundOneCharacterLonger)->Unit(benchmark::kMicrosecond);

void BM_DistributionFreshSixteenCharacters(benchmark::State& state) {
  time_kernel(state, setup().long_contexts, summed);
}
BENCHMARK(BM_DistributionFreshSixteenCharacters)->Unit(benchmark::kMillisecond);

void BM_BoundFreshSixteenCharacters(benchmark::State& state) {
  time_kernel(state, setup().long_contexts, next_character_bound);
}
BENCHMARK(BM_BoundFreshSixteenCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
