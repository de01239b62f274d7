// SPDX-License-Identifier: Apache-2.0
#include "platform/pipe_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavn::tip {

std::expected<UniqueFd, PipeOpenFailure> open_pipe_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    return std::unexpected(PipeOpenFailure{PipeOpenError::Failed, ENAMETOOLONG});
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return std::unexpected(PipeOpenFailure{PipeOpenError::Failed, errno});
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    if (error == EAGAIN) return std::unexpected(PipeOpenFailure{PipeOpenError::Busy, error});
    if (error == ENOENT || error == ECONNREFUSED) return std::unexpected(PipeOpenFailure{PipeOpenError::NoPipe, error});
    return std::unexpected(PipeOpenFailure{PipeOpenError::Failed, error});
  }
  return socket;
}

std::optional<PipePeer> pipe_peer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return PipePeer{static_cast<std::uint32_t>(credentials.pid), static_cast<std::uint32_t>(credentials.uid)};
}

std::uint32_t pipe_own_uid() { return static_cast<std::uint32_t>(::getuid()); }

std::expected<std::size_t, int> pipe_transfer_some(int fd, PipeDirection direction, std::span<std::uint8_t> bytes) {
  while (true) {
    const ssize_t moved = direction == PipeDirection::Read ? ::recv(fd, bytes.data(), bytes.size(), 0)
                                                           : ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (moved >= 0) return static_cast<std::size_t>(moved);
    if (errno == EINTR) continue;
    return std::unexpected(errno == EWOULDBLOCK ? EAGAIN : errno);
  }
}

bool pipe_wait(int fd, PipeDirection direction, std::uint32_t ms) {
  pollfd wait{fd, static_cast<short>(direction == PipeDirection::Read ? POLLIN : POLLOUT), 0};
  const int timeout = ms > 0x7FFFFFFFU ? 0x7FFFFFFF : static_cast<int>(ms);
  int ready = 0;
  do {
    ready = ::poll(&wait, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  // An error or hang-up is "ready": the transfer that follows says what happened.
  return ready != 0;
}

std::optional<WatchedProcess> WatchedProcess::open(std::uint32_t pid) {
  if (pid == 0) return std::nullopt;
  const long handle = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
  if (handle < 0) return std::nullopt;
  return WatchedProcess(UniqueFd(static_cast<int>(handle)));
}

bool WatchedProcess::running() const {
  pollfd wait{handle_.get(), POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&wait, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;  // a process handle becomes readable when the process ends
}

}  // namespace tavn::tip
