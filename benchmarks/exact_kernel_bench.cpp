// SPDX-License-Identifier: Apache-2.0
// The exact kernel on the default zh pack that tools/build-data made (skipped without it): the
// exact probability of a new two-character candidate after an 8-character Chinese host (at most
// 20 ms), a memo hit (at most 1 us), and candidate scores from their cache (at most 1 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/zh_prediction/exact_kernel.h"
#include "ime_core/zh_prediction/exact_scores.h"
#include "ime_core/zh_prediction/static_index.h"

namespace {

using namespace tavn;

const PredictionContext kHost{"我们今天一起出去", false};  // eight characters
const std::vector<std::string> kCandidates = {"玩吧", "看看", "旅游", "吃饭", "上学", "开会", "工作", "买东"};

struct Setup {
  const LoadedLanguage* zh = nullptr;  // the program's one loaded pack
  EngineView view;
  StaticIndexRef index;
  std::string error;
};

Setup& setup() {
  static Setup s;
  static const bool once = [] {
    const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
    if (!zh.error.empty()) {
      s.error = zh.error;
      return false;
    }
    s.zh = zh.zh;
    s.view = zh.view;
    s.index = zh.index;
    return true;
  }();
  (void)once;
  return s;
}

// range(0) = 1: a fresh source too, so the evidence and prefix ranges are built again.
void BM_ExactTextProbabilityNewCandidate(benchmark::State& state) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  auto source = std::make_unique<PredictionSource>(s.view, s.index);
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) == 1) source = std::make_unique<PredictionSource>(s.view, s.index);
    ExactPrefixMemo memo;
    ExactBitBudget budget;
    state.ResumeTiming();
    auto p = exact_text_probability(memo, *source, kHost, kCandidates[next++ % kCandidates.size()], budget, nullptr);
    if (!p) {
      state.SkipWithError(std::string(p.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(p->numerator.get_mpz_t());
  }
}
BENCHMARK(BM_ExactTextProbabilityNewCandidate)->ArgName("fresh_source")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExactTextProbabilityMemoHit(benchmark::State& state) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  PredictionSource source(s.view, s.index);
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  if (!exact_text_probability(memo, source, kHost, kCandidates.front(), budget, nullptr)) {
    state.SkipWithError("the first evaluation failed");
    return;
  }
  for (auto _ : state) {
    auto p = exact_text_probability(memo, source, kHost, kCandidates.front(), budget, nullptr);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ExactTextProbabilityMemoHit);

void BM_ExactCandidateScoresCached(benchmark::State& state) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  PredictionSource source(s.view, s.index);
  ExactPrefixMemo memo;
  ExactBitBudget budget;
  const std::vector<std::string> emitted = {"玩", "玩吧"};
  if (!exact_candidate_scores(memo, source, kHost, "玩", emitted, budget, nullptr)) {
    state.SkipWithError("the first scoring failed");
    return;
  }
  for (auto _ : state) {
    auto scores = exact_candidate_scores(memo, source, kHost, "玩", emitted, budget, nullptr);
    benchmark::DoNotOptimize(scores);
  }
}
BENCHMARK(BM_ExactCandidateScoresCached);

}  // namespace
