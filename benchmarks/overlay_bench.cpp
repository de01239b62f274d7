// SPDX-License-Identifier: Apache-2.0
// Building an overlay of 10,000 entries from its text, and the per-key matches against it: path
// matching, initials, the completion query's text prefixes and the engine's merged candidates.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "ime_core/overlay/overlay_builder.h"
#include "ime_core/overlay/overlay_candidates.h"

namespace {

using namespace tavn;

// Writes a seeded overlay text once, then times building from it and looking things up in it. The
// build benchmark parses the text anew in each iteration, while the lookups share one immutable
// overlay built on first use, before their loops start. Path and candidate lookups run once per
// sample input and report the hit count, so a change in results shows up beside the time.
constexpr std::size_t kEntries = 10000;
const char* const kSyllables[] = {"a",    "ai",  "an",   "ba",   "bei",  "bian", "chang", "chu",  "da",  "de",
                                  "dian", "dong", "er",  "fa",   "fen",  "gao",  "guo",   "hao",  "he",  "hua",
                                  "ji",   "jia",  "jian", "jin", "ke",   "lai",  "li",    "liang", "ma", "men",
                                  "ming", "nian", "ni",   "qi",  "qian", "ren",  "shang", "shi",  "ta",  "zhong"};

const std::string& overlay_text() {
  static const std::string text = [] {
    // The engine's sequence is fixed by the standard but the distributions' mapping is not, so
    // another standard library may produce different text.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> syllable(0, std::size(kSyllables) - 1);
    std::uniform_int_distribution<int> words(1, 4);
    std::string out = "#name=bench\t#version=1\n";
    for (std::size_t i = 0; i < kEntries; ++i) {
      // The index makes each word unique, but readings repeat: about a quarter of the entries have
      // one syllable, roughly 60 for each of the 40.
      out += "词";
      out += std::to_string(i);
      out += '\t';
      int count = words(random);
      for (int w = 0; w < count; ++w) {
        if (w > 0) out += ' ';
        out += kSyllables[syllable(random)];
      }
      out += '\t';
      out += std::to_string(1 + i);
      out += '\n';
    }
    return out;
  }();
  return text;
}

std::shared_ptr<const Overlay> built_overlay() {
  static const std::shared_ptr<const Overlay> overlay = build_overlay("bench", "zh", overlay_text(), nullptr)->overlay;
  return overlay;
}

void BM_BuildOverlay(benchmark::State& state) {
  const std::string& text = overlay_text();
  for (auto _ : state) {
    auto built = build_overlay("bench", "zh", text, nullptr);
    benchmark::DoNotOptimize(built);
  }
  // Read from the built overlay rather than from kEntries, outside the timed loop.
  state.counters["entries"] = static_cast<double>(built_overlay()->entries.size());
}
BENCHMARK(BM_BuildOverlay)->Unit(benchmark::kMillisecond);

// Benchmarks select these by index, so reordering them changes what a numbered result refers to.
const char* const kInputs[] = {"zh", "zhongguo", "zhong'guo", "shimen", "bdz", "zgrs"};

void BM_MatchOverlayPaths(benchmark::State& state) {
  auto overlay = built_overlay();
  const char* input = kInputs[state.range(0)];
  std::size_t hits = 0;
  for (auto _ : state) {
    auto matches = match_overlay_paths(*overlay, input, nullptr);
    hits = matches->size();
    benchmark::DoNotOptimize(matches);
  }
  state.SetLabel(input);
  state.counters["hits"] = static_cast<double>(hits);
}
// DenseRange includes its upper bound, hence the size less one.
BENCHMARK(BM_MatchOverlayPaths)->DenseRange(0, std::size(kInputs) - 1);

void BM_NativeOverlayCandidates(benchmark::State& state) {
  OverlayList list{{built_overlay()}};
  const char* input = kInputs[state.range(0)];
  std::size_t hits = 0;
  for (auto _ : state) {
    auto candidates = native_overlay_candidates(list, input, nullptr);
    hits = candidates->size();
    benchmark::DoNotOptimize(candidates);
  }
  state.SetLabel(input);
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_NativeOverlayCandidates)->DenseRange(0, std::size(kInputs) - 1);

void BM_OverlayQuery(benchmark::State& state) {
  OverlayList list{{built_overlay()}};
  for (auto _ : state) {
    // 111 generated words start with this text: 词12 itself, 词120 to 词129 and 词1200 to 词1299.
    auto hits = overlay_query(list, "词12");
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_OverlayQuery);

}  // namespace

// Defines main, which a program can have only once.
BENCHMARK_MAIN();
