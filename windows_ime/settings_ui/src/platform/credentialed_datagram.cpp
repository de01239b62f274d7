// SPDX-License-Identifier: Apache-2.0
#include "platform/credentialed_datagram.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/unix_socket_address.h"

namespace tavn::settings_platform {

// Binds a Unix datagram socket that asks the kernel for sender credentials, and reads one datagram
// at a time from it together with the sender's uid. SO_PASSCRED, set while binding, is what makes
// recvmsg deliver the SCM_CREDENTIALS message the receive loop looks for. The receiver only
// reports the uid and whether the bytes were cut; it turns no datagram away itself.
std::uint32_t current_user_id() { return static_cast<std::uint32_t>(::geteuid()); }

std::expected<UniqueFd, int> bind_credentialed_socket(const std::filesystem::path& path) {
  const auto address = unix_socket_address(path);
  if (!address) return std::unexpected(address.error());
  UniqueFd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return std::unexpected(errno);
  const int on = 1;
  // Set before the bind, so no datagram can reach the path before credentials are asked for.
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) return std::unexpected(errno);
  // The umask is the whole process's, so the mode is set after the bind; the runtime folder is
  // closed to others meanwhile.
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    return std::unexpected(errno);
  }
  if (::chmod(path.c_str(), 0600) != 0) {
    // Kept before the unlink, which may overwrite errno.
    const int error = errno;
    ::unlink(path.c_str());
    return std::unexpected(error);
  }
  return socket;
}

std::expected<std::optional<ReceivedDatagram>, int> receive_credentialed(int socket, std::chrono::milliseconds wait) {
  pollfd ready{socket, POLLIN, 0};
  const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
  // A signal counts as nothing received, so the call can return before wait is over.
  if (polled < 0) return errno == EINTR ? std::expected<std::optional<ReceivedDatagram>, int>(std::nullopt)
                                        : std::unexpected(errno);
  if (polled == 0) return std::nullopt;

  std::vector<char> buffer(kReceivedDatagramLimit);
  iovec part{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  const ssize_t got = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (got < 0) {
    // The datagram poll announced may be gone by now; that is an empty result, not an error.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
    return std::unexpected(errno);
  }
  ReceivedDatagram datagram;
  // A 5000-byte datagram arrives as its first 4096 bytes with MSG_TRUNC set.
  datagram.truncated = (message.msg_flags & MSG_TRUNC) != 0;
  datagram.bytes.assign(buffer.data(), static_cast<std::size_t>(got));
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
        header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      // Copied out because CMSG_DATA is not promised to be aligned for ucred.
      ucred credentials{};
      std::memcpy(&credentials, CMSG_DATA(header), sizeof(credentials));
      datagram.sender_uid = static_cast<std::uint32_t>(credentials.uid);
    }
  }
  return datagram;
}

}  // namespace tavn::settings_platform
