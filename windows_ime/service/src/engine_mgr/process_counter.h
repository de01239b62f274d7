// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process-wide counters of the engine manager (owner identities, input generations): each
// value is handed out once, from 1 up, and none is handed out once the counter is exhausted.
#include <atomic>
#include <cstdint>
#include <optional>

namespace tavn {

inline std::optional<std::uint64_t> take_next_value(std::atomic<std::uint64_t>& counter) {
  std::uint64_t value = counter.load();
  do {
    if (value == UINT64_MAX) return std::nullopt;
  } while (!counter.compare_exchange_weak(value, value + 1));
  return value;
}

}  // namespace tavn
