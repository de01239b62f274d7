// SPDX-License-Identifier: Apache-2.0
#pragma once
// The local wall-clock time of the machine (GetLocalTime on Windows).
#include <cstdint>

namespace tavn {

struct SystemLocalTime {
  std::uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::uint32_t weekday = 0;  // 0 Sunday
};

SystemLocalTime system_local_time();

}  // namespace tavn
