// SPDX-License-Identifier: Apache-2.0
#include "pipe_transfer.h"

#include <cerrno>

namespace tavn::tip {

bool TransferAll(int fd, PipeDirection direction, std::span<std::uint8_t> bytes, std::uint32_t timeout_ms,
                 const std::function<std::uint32_t()>& tick) {
  if (fd < 0) return false;
  if (bytes.empty()) return true;
  const std::uint32_t start = tick();
  while (!bytes.empty()) {
    const auto moved = pipe_transfer_some(fd, direction, bytes);
    if (moved) {
      if (*moved == 0) return false;
      bytes = bytes.subspan(*moved);
      continue;
    }
    if (moved.error() != EAGAIN) return false;
    // Unsigned subtraction measures across the clock's wrap.
    const std::uint32_t spent = tick() - start;
    const std::uint32_t left = spent >= timeout_ms ? 0 : timeout_ms - spent;
    if (!pipe_wait(fd, direction, left)) return false;
  }
  return true;
}

}  // namespace tavn::tip
