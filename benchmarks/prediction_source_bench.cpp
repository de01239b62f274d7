// The pieces of a Chinese prediction request's source, on the default zh pack that tools/build-data
// made. Each piece keeps its own section and namespace below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/static_index.h"
#include "temp_dir/temp_dir.h"

// ---------------------------------------------------------------------------------------------
// Static index: one build of the vocabulary tables, as the first request on an engine pays it.
// Requirement: at most 60 ms on the default zh pack.
// ---------------------------------------------------------------------------------------------
namespace static_index_bench {

using namespace tavn;

struct LoadedPack {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
  std::string error;
};

LoadedPack& loaded_pack() {
  static LoadedPack pack;
  static const bool once = [] {
    auto loaded = bench::load_default_zh(pack.data.path(), bench::PackStart::warm);
    if (loaded) {
      pack.zh = std::move(*loaded);
    } else {
      pack.error = loaded.error();
    }
    return true;
  }();
  (void)once;
  return pack;
}

void BM_StaticIndexBuildDefaultZh(benchmark::State& state) {
  const LoadedPack& pack = loaded_pack();
  if (!pack.zh) {
    state.SkipWithError(pack.error.c_str());
    return;
  }
  const Engine& engine = *pack.zh->handle.engine;
  for (auto _ : state) {
    auto index = build_static_index(engine, nullptr);
    if (!index) {
      state.SkipWithError(std::string(index.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(index->get());
  }
  state.counters["words"] = static_cast<double>(engine.lexicon.word_count);
}
BENCHMARK(BM_StaticIndexBuildDefaultZh)->Unit(benchmark::kMillisecond);

}  // namespace static_index_bench

// ---------------------------------------------------------------------------------------------
// Prefix ranges: the id range and next-character groups of a one-character prefix, built new and
// answered from the source's memo. Requirements on the default zh pack: at most 50 us for a new
// prefix, at most 100 ns from the memo.
// ---------------------------------------------------------------------------------------------
namespace prefix_range_bench {

using namespace tavn;

struct Setup {
  std::shared_ptr<const Engine> engine;
  EngineView view;
  StaticIndexRef index;
  std::vector<std::string> prefixes;  // one-character prefixes, heaviest first
  std::string widest;                 // the one with the most next characters
  std::string error;
};

const Setup& setup() {
  static const Setup value = [] {
    Setup s;
    const auto& pack = static_index_bench::loaded_pack();
    if (!pack.zh) {
      s.error = pack.error;
      return s;
    }
    s.engine = pack.zh->handle.engine;
    s.view = engine_view(pack.zh->handle);
    auto index = build_static_index(*s.engine, nullptr);
    if (!index) {
      s.error = std::string(index.error().code());
      return s;
    }
    s.index = *index;
    for (const auto& [ch, mass] : s.index->support) {
      std::string prefix;
      append_utf8(prefix, ch);
      s.prefixes.push_back(std::move(prefix));
    }
    PredictionSource survey(s.view, s.index);
    std::size_t most = 0;
    for (const std::string& prefix : s.prefixes) {
      const auto range = lookup_prefix_range(survey, prefix, std::nullopt, nullptr);
      if (range && (*range)->group->groups.size() > most) {
        most = (*range)->group->groups.size();
        s.widest = prefix;
      }
    }
    return s;
  }();
  return value;
}

std::optional<std::string_view> context_of(const benchmark::State& state) {
  if (state.range(1) == 0) return std::nullopt;
  return std::string_view("我们今天");
}

// Each iteration looks up a prefix the source has not seen: the first `range(0)` characters by
// mass in turn (0: all of them), a fresh source whenever the list starts over.
void BM_PrefixRangeNewPrefix(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::size_t count = state.range(0) == 0 ? s.prefixes.size()
                                                : std::min<std::size_t>(state.range(0), s.prefixes.size());
  const auto context = context_of(state);
  auto source = std::make_unique<PredictionSource>(s.view, s.index);
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == count) {
      state.PauseTiming();
      source = std::make_unique<PredictionSource>(s.view, s.index);
      next = 0;
      state.ResumeTiming();
    }
    auto range = lookup_prefix_range(*source, s.prefixes[next++], context, nullptr);
    if (!range) {
      state.SkipWithError(std::string(range.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(range->get());
  }
  state.counters["prefixes"] = static_cast<double>(count);
}
BENCHMARK(BM_PrefixRangeNewPrefix)
    ->ArgNames({"heaviest", "context"})
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The costliest one-character prefix to build, in a fresh source each time.
void BM_PrefixRangeWidestNewPrefix(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const auto context = context_of(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<PredictionSource>(s.view, s.index);
    state.ResumeTiming();
    auto range = lookup_prefix_range(*source, s.widest, context, nullptr);
    if (!range) {
      state.SkipWithError(std::string(range.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(range->get());
    state.counters["groups"] = static_cast<double>((*range)->group->groups.size());
    state.counters["words"] = static_cast<double>((*range)->group->hi - (*range)->group->lo);
  }
}
BENCHMARK(BM_PrefixRangeWidestNewPrefix)
    ->ArgNames({"unused", "context"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The same prefix again: one probe of the range memo.
void BM_PrefixRangeMemoHit(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const auto context = context_of(state);
  PredictionSource source(s.view, s.index);
  const std::string& prefix = s.prefixes.front();
  if (!lookup_prefix_range(source, prefix, context, nullptr)) {
    state.SkipWithError("lookup failed");
    return;
  }
  for (auto _ : state) {
    auto range = lookup_prefix_range(source, prefix, context, nullptr);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_PrefixRangeMemoHit)->ArgNames({"unused", "context"})->Args({0, 0})->Args({0, 1});

}  // namespace prefix_range_bench
