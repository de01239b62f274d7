// SPDX-License-Identifier: Apache-2.0
#include "platform/wall_clock.h"

#include <time.h>

namespace tavn::settings_platform {

std::int64_t wall_clock_100ns() {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  // tv_nsec is never negative, so a time before 1970 stays negative after the sum.
  return static_cast<std::int64_t>(now.tv_sec) * 10'000'000 + now.tv_nsec / 100;
}

}  // namespace tavn::settings_platform
