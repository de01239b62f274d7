// SPDX-License-Identifier: Apache-2.0
#pragma once
// Typing a key string one key at a time, one realtime query per key, as an input method does;
// shared by the typing benchmarks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace tavn::bench {

inline double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

// Appends each key's query time in microseconds; answers whether `text` is on the page of the
// last key, or the first query's error. The keys are one composition, with one memo.
inline Result<bool> type_key_by_key(const EngineHandle& handle, std::string_view keys, ChineseInputLayout layout,
                                    std::string_view text, std::vector<double>& per_key_us) {
  bool on_page = false;
  CompositionMemo memo;
  RealtimeQueryOptions options;
  options.composition = &memo;
  for (std::size_t n = 1; n <= keys.size(); ++n) {
    RealtimeQuery query;
    query.keys = keys.substr(0, n);
    query.layout = layout;
    query.desired_count = 9;
    const auto begin = std::chrono::steady_clock::now();
    auto product = realtime_query(handle, query, options);
    const auto end = std::chrono::steady_clock::now();
    if (!product) return fail(std::move(product.error()));
    per_key_us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    if (n == keys.size()) {
      for (const PublishedCandidate& c : product->candidates) on_page = on_page || c.text == text;
    }
  }
  return on_page;
}

// The counters every typing benchmark reports.
inline void report_typing(benchmark::State& state, const std::vector<double>& per_key_us, std::size_t on_page) {
  state.counters["keys"] = static_cast<double>(per_key_us.size());
  state.counters["median_us"] = percentile(per_key_us, 0.5);
  state.counters["p99_us"] = percentile(per_key_us, 0.99);
  state.counters["max_us"] = percentile(per_key_us, 1.0);
  state.counters["sentences_on_page"] = static_cast<double>(on_page);
  state.counters["peak_rss_MB"] = peak_rss_mb();
}

}  // namespace tavn::bench
