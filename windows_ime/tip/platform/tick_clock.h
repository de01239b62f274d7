// SPDX-License-Identifier: Apache-2.0
#pragma once
// GetTickCount: milliseconds of the monotonic clock in 32 bits, wrapping every 49.7 days.
#include <cstdint>

namespace tavn::tip {

std::uint32_t tick_count();

}  // namespace tavn::tip
