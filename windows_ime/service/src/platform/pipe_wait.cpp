// SPDX-License-Identifier: Apache-2.0
#include "platform/pipe_wait.h"

#include <poll.h>

#include <cerrno>

namespace tavn {

// Makes a single poll call; a hang-up or error also counts as ready, since poll reports those
// unasked. A negative timeout waits without limit.
std::expected<bool, int> wait_readable(int fd, std::chrono::milliseconds timeout) {
  pollfd watched{};
  watched.fd = fd;
  watched.events = POLLIN;
  const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    if (errno == EINTR) return false;
    return std::unexpected(errno);
  }
  return ready > 0;
}

}  // namespace tavn
