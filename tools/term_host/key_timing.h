// SPDX-License-Identifier: Apache-2.0
#pragma once
// The time each key took as the host saw it, from the key's press sent to its answers and the
// events it waited for applied, summed up as median and 99th percentile.
#include <chrono>
#include <string>
#include <vector>

namespace tavn {

class KeyTiming {
 public:
  void add(std::chrono::steady_clock::duration took) { times_.push_back(took); }
  std::size_t count() const { return times_.size(); }
  // The q-quantile (0..1) by the nearest rank; zero without keys.
  std::chrono::microseconds quantile(double q) const;
  // "per key over N keys: median X µs, p99 Y µs".
  std::string summary() const;

 private:
  std::vector<std::chrono::steady_clock::duration> times_;
};

}  // namespace tavn
