// SPDX-License-Identifier: Apache-2.0
// Loading a zh engine with a version 5 lexicon of 500,000 words, its translit source and its
// segmentation asset: cold (no caches, every index built) and warm (both caches mapped). The
// peak resident memory of the loads is reported as a counter.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_load.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::size_t kWords = 500000;
constexpr char32_t kFirstChar = 0x4E00;
// Characters are handled as offsets 0 to 2999 from kFirstChar, so the words use U+4E00 to U+59B7.
constexpr char32_t kCharCount = 3000;
const char* const kSyllables[] = {"a", "ai", "an", "ba", "bei", "bian", "chang", "chu", "da", "de", "dian",
                                  "dong", "er", "fa", "fen", "gao", "guo", "hao", "he", "hua", "ji", "jia",
                                  "jian", "jin", "ke", "lai", "li", "liang", "ma", "men", "ming", "nian",
                                  "ni", "qi", "qian", "ren", "ri", "shang", "shi", "shuo", "ta", "tian",
                                  "wei", "wo", "xian", "xiao", "xue", "yi", "you", "zhong"};

struct Folder {
  // Must stay declared before directory, which refers to the path held inside it.
  testdata::TempDir temp;
  const std::filesystem::path& directory = temp.path();
  std::filesystem::path lexicon;

  Folder() {
    lexicon = directory / "zh.imlx";
    // The fixed seed makes every run of the same build generate the same words, so timings can be
    // compared.
    std::mt19937 random(11);
    std::uniform_int_distribution<char32_t> pick(0, kCharCount - 1);
    std::uniform_int_distribution<int> length(2, 4);
    std::vector<std::vector<char32_t>> codes;
    for (char32_t c = 0; c < kCharCount; ++c) codes.push_back({c});
    // Starts from the 3,000 single characters and adds random words of two to four until there are
    // 550,000. The extra tenth makes up for the duplicates removed below.
    while (codes.size() < kWords * 11 / 10) {
      std::vector<char32_t> word(static_cast<std::size_t>(length(random)));
      for (char32_t& c : word) c = pick(random);
      codes.push_back(std::move(word));
    }
    testdata::ImlxTables sorting;
    std::vector<std::string> keys_by_text;
    for (const auto& word : codes) {
      std::string text;
      for (char32_t c : word) append_utf8(text, kFirstChar + c);
      sorting.words.push_back(std::move(text));
    }
    testdata::sort_words(sorting);
    // unique drops only neighbouring duplicates, so the sort has to come first.
    sorting.words.erase(std::unique(sorting.words.begin(), sorting.words.end()), sorting.words.end());
    // The min keeps resize from padding the list with empty words should fewer than kWords remain.
    sorting.words.resize(std::min(sorting.words.size(), kWords));
    testdata::ImlxTables tables = testdata::minimal_v5_tables(sorting.words);
    testdata::write_imlx(tables, lexicon);

    // Both text files sit beside the lexicon, whose path is all that the load calls are given. The
    // streams close when the constructor ends, so the files are complete before any load.
    std::ofstream translit(directory / "zh_translit.tsv", std::ios::binary);
    std::ofstream segmentation(directory / "zh_segmentation.tsv", std::ios::binary);
    std::uniform_int_distribution<std::uint32_t> count(1, 100000);
    for (const std::string& word : tables.words) {
      std::string key;
      std::string_view rest = word;
      while (!rest.empty()) key += kSyllables[(next_code_point(rest) - kFirstChar) % std::size(kSyllables)];
      translit << word << '\t' << key << '\n';
      segmentation << word << '\t' << count(random) << '\n';
    }
  }

  // Removes only the built caches and leaves the sources. A cache that does not exist is no error,
  // so this may run before any was written.
  void drop_caches() const {
    std::filesystem::remove(directory / "zh_core.aux");
    std::filesystem::remove(directory / "zh_translit.aux");
  }
};

Folder& folder() {
  // Generated on first use by whichever benchmark runs first, then shared. Callers fetch it before
  // reset_peak so that the generation stays out of the measured peak.
  static Folder f;
  return f;
}

// Linux keeps the peak resident size in VmHWM; writing 5 to clear_refs resets it, so the peak
// covers the loads alone and not the generation of the folder.
// Memory the generation freed may stay resident, so the size at the reset is reported as well.
double status_mib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives these sizes in kB, and stod skips the padding and stops at the unit:
    // "VmHWM: 524288 kB" gives 512.
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return 0.0;
}

double g_rss_at_reset = 0.0;

void reset_peak() {
  // The temporary stream is destroyed at the end of this statement, which flushes the write before
  // the resident size is read below.
  std::ofstream("/proc/self/clear_refs") << "5";
  g_rss_at_reset = status_mib("VmRSS:");
}

void report_peak(benchmark::State& state) {
  state.counters["peak_rss_MiB"] = status_mib("VmHWM:");
  state.counters["rss_before_MiB"] = g_rss_at_reset;
}

void BM_LoadZhCold(benchmark::State& state) {
  Folder& f = folder();
  reset_peak();
  for (auto _ : state) {
    state.PauseTiming();
    // Done before every load, with the clock paused, so that no pass can map a cache left by an
    // earlier load or by the warm benchmark.
    f.drop_caches();
    state.ResumeTiming();
    auto handle = load_engine_assets(f.lexicon, {});
    if (!handle) state.SkipWithError(handle.error().c_str());
    benchmark::DoNotOptimize(handle);
  }
  report_peak(state);
}
BENCHMARK(BM_LoadZhCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadZhWarm(benchmark::State& state) {
  Folder& f = folder();
  // Clears old caches so that the next load builds and writes both from the current sources.
  f.drop_caches();
  // The engine of this preparing load is destroyed with the if statement, before the peak is
  // reset, so it is not alive beside the measured ones.
  if (auto written = load_engine_assets(f.lexicon, {.write_caches = true}); !written) {
    state.SkipWithError(written.error().c_str());
    return;
  }
  reset_peak();
  for (auto _ : state) {
    auto handle = load_engine_assets(f.lexicon, {});
    if (!handle) state.SkipWithError(handle.error().c_str());
    // A load that rebuilt its index would still succeed, only slower, so the run is rejected
    // unless the core's prefix index really comes from the mapped file.
    if (handle && !handle->engine->core.prefix_idx.is_mapped()) state.SkipWithError("core cache not mapped");
    benchmark::DoNotOptimize(handle);
  }
  report_peak(state);
}
BENCHMARK(BM_LoadZhWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
