// SPDX-License-Identifier: Apache-2.0
#pragma once
// The receiving end of a datagram socket in the runtime folder whose every datagram comes with its
// sender's user as the kernel stamped it: the settings window's channels for later starts and for
// the service's notices both listen so, and each decides for itself whose datagrams count.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

// Longer datagrams are cut by the receiver and dropped whole.
inline constexpr std::size_t kReceivedDatagramLimit = 4096;

// The effective user id, as the sockets' names and the datagrams' credentials carry it.
std::uint32_t current_user_id();

struct ReceivedDatagram {
  std::string bytes;
  // The sender's user as the kernel stamped it; none when no credentials came with it.
  std::optional<std::uint32_t> sender_uid;
  bool truncated = false;  // longer than kReceivedDatagramLimit
};

// A non-blocking datagram socket bound at path with mode 0600 that asks for credentials on every
// datagram. Whatever lies at path must be gone already. The error is the errno.
std::expected<UniqueFd, int> bind_credentialed_socket(const std::filesystem::path& path);

// The next datagram of socket within wait; none when nothing came. The error is the errno.
std::expected<std::optional<ReceivedDatagram>, int> receive_credentialed(int socket, std::chrono::milliseconds wait);

}  // namespace tavn::settings_platform
