// The two next-character kernels on the default zh pack that tools/build-data made (skipped
// without it). As the search calls them: the context one character longer than the lattice the
// source holds, in a source whose other caches are cold for the new character (distribution at
// most 300 us, bound at most 150 us); and a fresh 16-character context in a fresh source (at most
// 10 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "default_packs/everyday_chinese.h"
#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/next_character_kernels.h"
#include "ime_core/zh_prediction/static_index.h"

namespace {

using namespace tavn;

struct Setup {
  EngineView view;
  StaticIndexRef index;
  std::vector<std::pair<PredictionContext, PredictionContext>> steps;  // (cached, one longer)
  std::vector<PredictionContext> long_contexts;                        // 16 characters each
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
      s.steps.push_back({{prefix, true}, {prefix + chars[i], true}});
      prefix += chars[i];
    }
    all.insert(all.end(), chars.begin(), chars.end());
  }
  for (std::size_t at = 0; at + 16 <= all.size(); at += 16) {
    std::string text;
    for (std::size_t i = at; i < at + 16; ++i) text += all[i];
    s.long_contexts.push_back({text, true});
  }
}

Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::LoadedZh& pack = bench::default_zh_once();
    if (!pack.zh) {
      s.error = pack.error;
      return false;
    }
    s.view = engine_view(pack.zh->handle);
    auto index = build_static_index(*pack.zh->handle.engine, nullptr);
    if (!index) {
      s.error = std::string(index.error().code());
      return false;
    }
    s.index = *index;
    cut_contexts(s);
    return true;
  }();
  (void)once;
  return s;
}

template <class Kernel>
void one_character_longer(benchmark::State& state, Kernel kernel) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto& [cached, longer] = s.steps[next++ % s.steps.size()];
    auto source = std::make_unique<PredictionSource>(s.view, s.index);
    if (auto warm = next_character_bound(*source, cached, nullptr); !warm) {
      state.SkipWithError(std::string(warm.error().code()).c_str());
      return;
    }
    state.ResumeTiming();
    auto result = kernel(*source, longer);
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

void BM_DistributionOneCharacterLonger(benchmark::State& state) {
  one_character_longer(state, [](PredictionSource& source, const PredictionContext& context) {
    return next_character_distribution(source, context, nullptr);
  });
}
BENCHMARK(BM_DistributionOneCharacterLonger)->Unit(benchmark::kMicrosecond);

void BM_BoundOneCharacterLonger(benchmark::State& state) {
  one_character_longer(state, [](PredictionSource& source, const PredictionContext& context) {
    return next_character_bound(source, context, nullptr);
  });
}
BENCHMARK(BM_BoundOneCharacterLonger)->Unit(benchmark::kMicrosecond);

// range(0) = 0: the distribution, 1: the bound.
void BM_FreshSixteenCharacterContext(benchmark::State& state) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const PredictionContext& context = s.long_contexts[next++ % s.long_contexts.size()];
    auto source = std::make_unique<PredictionSource>(s.view, s.index);
    state.ResumeTiming();
    bool ok = true;
    if (state.range(0) == 0) {
      auto d = next_character_distribution(*source, context, nullptr);
      ok = d.has_value();
      benchmark::DoNotOptimize(d);
    } else {
      auto b = next_character_bound(*source, context, nullptr);
      ok = b.has_value();
      benchmark::DoNotOptimize(b);
    }
    if (!ok) {
      state.SkipWithError("kernel failed");
      return;
    }
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FreshSixteenCharacterContext)->ArgName("bound")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
