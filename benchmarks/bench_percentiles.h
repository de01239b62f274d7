// SPDX-License-Identifier: Apache-2.0
#pragma once
// The spread of per-event times a benchmark measured itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tavn {

// The median, the 99th percentile and the maximum of the events' times, in microseconds.
inline void report_percentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  state.counters["events"] = static_cast<double>(micros.size());
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}

}  // namespace tavn
