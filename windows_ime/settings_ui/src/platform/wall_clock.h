// SPDX-License-Identifier: Apache-2.0
#pragma once
// The system's wall time at its finest, as the phrase ids mix it in.
#include <cstdint>

namespace tavn::settings_platform {

// CLOCK_REALTIME in 100-nanosecond units since 1970-01-01 00:00 UTC; negative for a clock set
// before 1970.
std::int64_t wall_clock_100ns();

}  // namespace tavn::settings_platform
