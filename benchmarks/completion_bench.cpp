// SPDX-License-Identifier: Apache-2.0
// Completion as a session asks for it on each key press: 10,000 typed prefixes of 1 to 12
// characters of frequent words, half on the default mn_cyrl pack and half on kk_arab (packs made
// by tools/build-data), typo correction and morphology on, count 9, each query timed alone; the
// median and 99th percentile per query are the figures that matter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/completion.h"
#include "pack_query_timing.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::size_t kPrefixesPerPack = 5000;
constexpr std::size_t kFrequentWords = 20000;
constexpr std::size_t kMaxPrefixChars = 12;
constexpr std::uint32_t kCount = 9;

// What a user has typed part way through a word: its first 1 to 12 characters.
std::vector<std::string> typed_prefixes(const std::vector<std::string>& words) {
  std::mt19937 rng(29);
  std::vector<std::string> list;
  list.reserve(kPrefixesPerPack);
  while (list.size() < kPrefixesPerPack) {
    const std::string& word = words[rng() % words.size()];
    const std::size_t chars = 1 + rng() % kMaxPrefixChars;
    std::size_t end = 0;
    for (std::size_t k = 0; k < chars && end < word.size(); ++k) end += char_length_at(std::string_view(word).substr(end));
    list.push_back(word.substr(0, end));
  }
  return list;
}

void BM_CompleteMnCyrlAndKkArabDefaultPacks(benchmark::State& state) {
  testdata::TempDir data;
  NullLogSink log;
  struct Workload {
    EngineHandle view;
    std::vector<std::string> prefixes;
  };
  std::vector<Workload> workloads;
  for (const std::string lang : {"mn_cyrl", "kk_arab"}) {
    auto loaded = load_installed_language(PackDirs{TAVN_DEFAULT_PACK_DIR, data.path() / "packs"}, lang, log);
    if (!loaded) {
      state.SkipWithError(("no default " + lang + " pack (run tools/build-data): " + loaded.error()).c_str());
      return;
    }
    EngineHandle view = loaded->handle;
    view.options.fill(true);  // typo correction and morphology among them
    view.cache_weight = 0.15;
    workloads.push_back({view, typed_prefixes(bench::frequent_words(view.engine->lexicon, kFrequentWords))});
  }
  std::vector<double> micros;
  std::size_t completed = 0, queries = 0;
  for (auto _ : state) {
    micros.clear();
    completed = queries = 0;
    for (const Workload& w : workloads) {
      for (const std::string& prefix : w.prefixes) {
        const auto start = std::chrono::steady_clock::now();
        auto got = completion_root(w.view, prefix, {}, kCount);
        const auto end = std::chrono::steady_clock::now();
        if (!got) {
          state.SkipWithError(got.error().c_str());
          return;
        }
        completed += got->size();
        ++queries;
        benchmark::DoNotOptimize(got);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      }
    }
  }
  state.counters["queries"] = static_cast<double>(queries);
  state.counters["completions_per_query"] = static_cast<double>(completed) / static_cast<double>(queries);
  state.counters["median_us"] = bench::percentile(micros, 0.5);
  state.counters["p99_us"] = bench::percentile(micros, 0.99);
  state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
}
BENCHMARK(BM_CompleteMnCyrlAndKkArabDefaultPacks)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
