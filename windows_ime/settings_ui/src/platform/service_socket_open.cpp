// SPDX-License-Identifier: Apache-2.0
#include "platform/service_socket_open.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavn::settings_platform {

// Opens a stream connection to the service and sorts failures into kinds by errno. The socket
// starts non-blocking so that a full backlog fails at once with EAGAIN, and is made blocking only
// after the connect. Failures go through one helper that keeps the raw errno beside its kind.
SocketOpenError classify_connect_error(int error) {
  if (error == ENOENT || error == ECONNREFUSED) return SocketOpenError::not_found;
  if (error == EAGAIN) return SocketOpenError::busy;
  return SocketOpenError::other;
}

std::expected<UniqueFd, SocketOpenFailure> open_service_socket(const std::filesystem::path& path) {
  auto failure = [](int error) { return std::unexpected(SocketOpenFailure{classify_connect_error(error), error}); };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  // The terminating null must fit as well: with the 108 bytes of sun_path on Linux, a name of 107
  // passes and one of 108 is refused.
  if (name.empty() || name.size() >= sizeof(address.sun_path)) return failure(ENAMETOOLONG);
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);

  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return failure(errno);
  int connected = 0;
  do {
    connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) return failure(errno);
  // Reads and writes block from here on; the conversation bounds its waits with poll.
  const int flags = ::fcntl(socket.get(), F_GETFL);
  // Clears O_NONBLOCK alone and keeps the other status flags.
  if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return failure(errno);
  return socket;
}

}  // namespace tavn::settings_platform
