// SPDX-License-Identifier: Apache-2.0
#pragma once
// The calendar clock of the data store's time rules (clipboard expiry, token expiry, hot-word
// refresh), passed in so that tests can set the time.
#include <chrono>
#include <cstdint>
#include <functional>

namespace tavn {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline WallClock system_wall_clock() {
  return [] { return std::chrono::system_clock::now(); };
}

// Whole seconds since 1970 UTC.
inline std::int64_t unix_seconds(std::chrono::system_clock::time_point at) {
  return std::chrono::floor<std::chrono::seconds>(at.time_since_epoch()).count();
}

// Milliseconds since 1970 UTC (whole seconds times 1000 plus the milliseconds of the second); 0 for
// a clock that reads earlier than 1970.
inline std::uint64_t unix_time_ms(std::chrono::system_clock::time_point at) {
  const std::int64_t ms = std::chrono::floor<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

inline std::uint64_t unix_time_ms() { return unix_time_ms(std::chrono::system_clock::now()); }

}  // namespace tavn
