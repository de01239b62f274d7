// SPDX-License-Identifier: Apache-2.0
#include "term_host/key_timing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tavn {

std::chrono::microseconds KeyTiming::quantile(double q) const {
  if (times_.empty()) return {};
  std::vector<std::chrono::steady_clock::duration> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank: the smallest time that at least q of the keys took no longer than.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  const std::size_t index = std::clamp<std::size_t>(rank, 1, sorted.size()) - 1;
  return std::chrono::duration_cast<std::chrono::microseconds>(sorted[index]);
}

std::string KeyTiming::summary() const {
  return fmt::format("per key over {} keys: median {} µs, p99 {} µs", count(), quantile(0.5).count(),
                     quantile(0.99).count());
}

}  // namespace tavn
