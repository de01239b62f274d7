// SPDX-License-Identifier: Apache-2.0
#pragma once
// Scratch memory of tens of megabytes that is written once from start to end (a decoded picture's
// rows): mapped fresh and asked for in huge pages where the system allows, so that filling it
// costs a few page faults instead of thousands. Returned to the system when dropped.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavn::settings_platform {

struct LargeBufferRelease {
  std::size_t size = 0;
  void operator()(std::uint8_t* bytes) const;
};

using LargeBuffer = std::unique_ptr<std::uint8_t[], LargeBufferRelease>;

// Null when the system refuses the memory.
LargeBuffer allocate_large_buffer(std::size_t size);

}  // namespace tavn::settings_platform
