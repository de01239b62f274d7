// SPDX-License-Identifier: Apache-2.0
// Whole Chinese prediction requests on the default zh pack that tools/build-data made (skipped
// without it): 200 host texts cut from everyday sentences, nine rows each, the static index built
// before timing. Each iteration runs every request once; the counters give the median and the
// 99th percentile of one request (at most 10 ms and 40 ms) and how many requests needed exact
// resolution for at least one row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "default_packs/prediction_hosts.h"
#include "default_zh_pack.h"
#include "ime_core/zh_prediction/prediction_request.h"
#include "ime_core/zh_prediction/static_index.h"

namespace {

using namespace tavn;

constexpr std::uint64_t kDesiredRows = 9;

double percentile(std::vector<double> values, double share) {
  std::ranges::sort(values);
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

void BM_ChinesePredictionRequests(benchmark::State& state) {
  const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
  if (!zh.error.empty()) {
    state.SkipWithError(zh.error.c_str());
    return;
  }
  if (auto published = static_index_for(*zh.view.engine, nullptr); !published) {
    state.SkipWithError(std::string(published.error().code()).c_str());
    return;
  }
  const std::vector<PredictionContext> hosts = testdata::prediction_host_texts();
  std::vector<double> request_ms;
  std::uint64_t exact_requests = 0;
  for (auto _ : state) {
    exact_requests = 0;
    for (const PredictionContext& host : hosts) {
      const auto start = std::chrono::steady_clock::now();
      auto output = predict_chinese(zh.view, host, kDesiredRows, 0, nullptr);
      const auto stop = std::chrono::steady_clock::now();
      if (!output) {
        state.SkipWithError((host.text + ": " + std::string(output.error().code())).c_str());
        return;
      }
      if (output->exact_rows > 0) ++exact_requests;
      request_ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
      benchmark::DoNotOptimize(output);
    }
  }
  state.counters["median_ms"] = percentile(request_ms, 0.5);
  state.counters["p99_ms"] = percentile(request_ms, 0.99);
  state.counters["exact_requests"] = static_cast<double>(exact_requests);
  state.counters["requests"] = static_cast<double>(hosts.size());
}
BENCHMARK(BM_ChinesePredictionRequests)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
