// SPDX-License-Identifier: Apache-2.0
#include "platform/monotonic_clock.h"

#include <chrono>

namespace tavn {

// Converts the steady_clock reading to whole nanoseconds; only the difference between two readings
// carries meaning.
std::uint64_t monotonic_nanoseconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

}  // namespace tavn
