// SPDX-License-Identifier: Apache-2.0
#include "platform/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace tavn::tip {

namespace {

int poll_retrying(pollfd* fds, nfds_t count, std::uint32_t ms) {
  const int timeout = ms > 0x7FFFFFFFU ? 0x7FFFFFFF : static_cast<int>(ms);
  int ready = 0;
  do {
    ready = ::poll(fds, count, timeout);
  } while (ready < 0 && errno == EINTR);
  return ready;
}

}  // namespace

std::optional<WakeEvent> WakeEvent::create() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return std::nullopt;
  return WakeEvent(UniqueFd(fd));
}

void WakeEvent::signal() const {
  const std::uint64_t one = 1;
  // A counter that is already set stays set; nothing else can fail here.
  (void)!::write(fd_.get(), &one, sizeof(one));
}

void WakeEvent::reset() const {
  std::uint64_t count = 0;
  (void)!::read(fd_.get(), &count, sizeof(count));
}

bool WakeEvent::signalled() const { return wait(0); }

bool WakeEvent::wait(std::uint32_t ms) const {
  pollfd wait{fd_.get(), POLLIN, 0};
  return poll_retrying(&wait, 1, ms) > 0;
}

WaitOutcome wait_socket_or_wake(int fd, bool for_read, const WakeEvent& wake, std::uint32_t ms) {
  pollfd waits[2] = {{wake.fd(), POLLIN, 0}, {fd, static_cast<short>(for_read ? POLLIN : POLLOUT), 0}};
  const int ready = poll_retrying(waits, 2, ms);
  if (ready == 0) return WaitOutcome::TimedOut;
  if (ready > 0 && (waits[0].revents & POLLIN) != 0) return WaitOutcome::Woken;
  // An error or hang-up is "ready": the transfer that follows says what happened.
  return WaitOutcome::Ready;
}

}  // namespace tavn::tip
