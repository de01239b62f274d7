// The pieces of a Chinese prediction request's source, on the default zh pack that tools/build-data
// made. Each piece keeps its own section and namespace below.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "default_zh_pack.h"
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
