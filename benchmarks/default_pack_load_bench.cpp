// SPDX-License-Identifier: Apache-2.0
// Loading the default engines that tools/build-data made (skipped without them): cold is a first
// start (the pack installed into an empty data folder, every index built and the caches written),
// warm a later start (installation reused, the core, translit and reading caches mapped).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "default_packs/default_packs.h"
#include "temp_dir/temp_dir.h"
#include "typing_loop.h"

namespace {

using namespace tavn;

// A build-time path, so a benchmark binary looks only in the pack folder it was compiled with.
const std::filesystem::path kPacks = TAVN_DEFAULT_PACK_DIR;

// On false the state already carries the skip message, so the caller must return before its timing
// loop. For "zh" the file looked for is zh.imp in kPacks.
bool have_pack(benchmark::State& state, const std::string& lang) {
  if (std::filesystem::exists(kPacks / (lang + ".imp"))) return true;
  state.SkipWithError(("no " + lang + ".imp in " + kPacks.string() + ": run tools/build-data").c_str());
  return false;
}

void load_cold(benchmark::State& state, const std::string& lang) {
  if (!have_pack(state, lang)) return;
  testdata::TempDir data;
  double install_ms = 0.0;
  double load_ms = 0.0;
  // Numbers the data folders: three iterations install into 0/packs, 1/packs and 2/packs under one
  // temporary folder. Reusing a folder would turn every start after the first into a warm one.
  int start = 0;
  for (auto _ : state) {
    // Each start gets an empty data folder of its own.
    NullLogSink log;
    const auto folder = data.path() / std::to_string(start++) / "packs";
    auto loaded = load_installed_language(PackDirs{kPacks, folder}, lang, log);
    if (!loaded) {
      state.SkipWithError(loaded.error().c_str());
      return;
    }
    // The load reports its two phases itself, and summing them lets the counters split what the
    // benchmark's own time lumps together. That time also includes destroying the loaded engine at
    // the end of each pass.
    install_ms += loaded->install_ms;
    load_ms += loaded->load_ms;
  }
  // Read after the loop, when it holds the number of finished passes, so the counters are means
  // per start.
  const auto n = static_cast<double>(state.iterations());
  state.counters["install_ms"] = install_ms / n;
  state.counters["load_ms"] = load_ms / n;
  state.counters["peak_rss_MB"] = bench::peak_rss_mb();
}

void load_warm(benchmark::State& state, const std::string& lang) {
  if (!have_pack(state, lang)) return;
  testdata::TempDir data;
  const PackDirs dirs{kPacks, data.path() / "packs"};
  NullLogSink log;
  // The untimed first start fills the folder that every timed load below reuses. Its result lives
  // only as long as this if statement, so that engine is gone before timing begins.
  if (auto first = load_installed_language(dirs, lang, log); !first) {
    state.SkipWithError(first.error().c_str());
    return;
  }
  double load_ms = 0.0;
  for (auto _ : state) {
    auto loaded = load_installed_language(dirs, lang, log);
    if (!loaded) {
      state.SkipWithError(loaded.error().c_str());
      return;
    }
    load_ms += loaded->load_ms;
  }
  state.counters["load_ms"] = load_ms / static_cast<double>(state.iterations());
}

void BM_DefaultZhLoadCold(benchmark::State& state) { load_cold(state, "zh"); }
BENCHMARK(BM_DefaultZhLoadCold)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DefaultZhLoadWarm(benchmark::State& state) { load_warm(state, "zh"); }
BENCHMARK(BM_DefaultZhLoadWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DefaultLoadCold(benchmark::State& state, const char* lang) { load_cold(state, lang); }
// The second argument only names the case in the report; the string is the language that gets
// loaded.
BENCHMARK_CAPTURE(BM_DefaultLoadCold, mn_cyrl, "mn_cyrl")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DefaultLoadCold, bo, "bo")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DefaultLoadCold, ug, "ug")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DefaultLoadCold, kk_arab, "kk_arab")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DefaultLoadCold, mvf, "mvf")->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
