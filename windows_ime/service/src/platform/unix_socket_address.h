// SPDX-License-Identifier: Apache-2.0
#pragma once
// The address of a socket file, for the stream sockets of the service and the datagram sockets
// of the settings program alike.
#include <sys/un.h>

#include <expected>
#include <filesystem>

namespace tavn {

// ENAMETOOLONG for an empty path or one longer than an address holds.
std::expected<sockaddr_un, int> unix_socket_address(const std::filesystem::path& path);

}  // namespace tavn
