// SPDX-License-Identifier: Apache-2.0
#include "platform/local_time.h"

#include <ctime>

namespace tavn {

// Converts one clock reading with localtime_r, so the fields all belong to the same moment; tm
// counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
SystemLocalTime system_local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<std::uint32_t>(local.tm_year + 1900), static_cast<std::uint32_t>(local.tm_mon + 1),
          static_cast<std::uint32_t>(local.tm_mday),        static_cast<std::uint32_t>(local.tm_hour),
          static_cast<std::uint32_t>(local.tm_min),         static_cast<std::uint32_t>(local.tm_wday)};
}

}  // namespace tavn
