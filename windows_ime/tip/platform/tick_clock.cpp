// SPDX-License-Identifier: Apache-2.0
#include "platform/tick_clock.h"

#include <chrono>

namespace tavn::tip {

std::uint32_t tick_count() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace tavn::tip
