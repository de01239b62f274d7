// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/icon_handles.h"

#include <atomic>

namespace tavn {

std::uint64_t new_icon_handle_value() {
  static constinit std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace tavn
