// SPDX-License-Identifier: Apache-2.0
#include "platform/large_buffer.h"

#include <sys/mman.h>

namespace tavn::settings_platform {

void LargeBufferRelease::operator()(std::uint8_t* bytes) const {
  if (bytes != nullptr) ::munmap(bytes, size);
}

LargeBuffer allocate_large_buffer(std::size_t size) {
  if (size == 0) return LargeBuffer(nullptr, LargeBufferRelease{0});
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return LargeBuffer(nullptr, LargeBufferRelease{0});
  // Only a hint: without huge pages the memory works the same, only filling it costs more faults.
  (void)::madvise(mapped, size, MADV_HUGEPAGE);
  return LargeBuffer(static_cast<std::uint8_t*>(mapped), LargeBufferRelease{size});
}

}  // namespace tavn::settings_platform
