// SPDX-License-Identifier: Apache-2.0
#pragma once
// An optional byte that another thread may set to stop a long operation; non-zero means
// cancelled. Operations read it at every loop step and end with no partial result.
#include <atomic>
#include <cstdint>

namespace tavn {

using CancelFlag = std::atomic<std::uint8_t>;

inline bool is_cancelled(const CancelFlag* flag) {
  return flag != nullptr && flag->load(std::memory_order_relaxed) != 0;
}

}  // namespace tavn
