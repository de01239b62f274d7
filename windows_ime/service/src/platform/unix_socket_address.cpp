// SPDX-License-Identifier: Apache-2.0
#include "platform/unix_socket_address.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavn {

// Fills a socket address from a path together with its terminating NUL, so on Linux, where
// sun_path has 108 bytes, a path may take up 107.
std::expected<sockaddr_un, int> unix_socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  if (name.empty() || name.size() >= sizeof(address.sun_path)) return std::unexpected(ENAMETOOLONG);
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return address;
}

}  // namespace tavn
