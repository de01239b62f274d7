// SPDX-License-Identifier: Apache-2.0
#pragma once
// A manual-reset event another thread signals to end the reader thread's waits at once: signalled
// until reset, and waited on beside a socket.
#include <cstdint>
#include <optional>

#include "ime_core/platform/unique_fd.h"

namespace tavn::tip {

class WakeEvent {
 public:
  static std::optional<WakeEvent> create();

  void signal() const;
  void reset() const;
  bool signalled() const;
  // True when signalled within ms.
  bool wait(std::uint32_t ms) const;
  int fd() const { return fd_.get(); }

 private:
  explicit WakeEvent(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

enum class WaitOutcome { Ready, Woken, TimedOut };

// Waits at most ms for the socket to be able to move bytes that way, or for the event.
WaitOutcome wait_socket_or_wake(int fd, bool for_read, const WakeEvent& wake, std::uint32_t ms);

}  // namespace tavn::tip
