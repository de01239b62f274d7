#pragma once
// The calendar clock of the data store's time rules (clipboard expiry, token expiry), passed in so
// that tests can set the time.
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

}  // namespace tavn
