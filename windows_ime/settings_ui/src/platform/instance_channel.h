// SPDX-License-Identifier: Apache-2.0
#pragma once
// The channel a second start of the settings program reaches the running one through: a datagram
// socket of this user in the runtime folder, bound by the first instance while its window is open.
// The kernel stamps every datagram with its sender's user, which the receiver reads.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/platform/unique_fd.h"
#include "platform/credentialed_datagram.h"

namespace tavn::settings_platform {

// "<runtime>/TavnTypeSettingsInstance_<uid>_<marker>".
std::filesystem::path instance_socket_path(const std::filesystem::path& runtime, std::uint64_t marker);

// The first instance's end: bound with mode 0600, credentials asked for on every datagram.
class InstanceSocket {
 public:
  // Removes a file a crashed instance left at path (the caller holds the single-instance lock, so
  // no live instance owns it) and binds. The error is the errno.
  static std::expected<InstanceSocket, int> bind(const std::filesystem::path& path);

  InstanceSocket(InstanceSocket&& other) noexcept;
  InstanceSocket& operator=(InstanceSocket&&) = delete;
  InstanceSocket(const InstanceSocket&) = delete;
  InstanceSocket& operator=(const InstanceSocket&) = delete;
  // Closes and removes the socket file, so later starts find no window.
  ~InstanceSocket();

  // The next datagram within wait; none when nothing came. The error is the errno.
  std::expected<std::optional<ReceivedDatagram>, int> receive(std::chrono::milliseconds wait) const;

 private:
  InstanceSocket(std::filesystem::path path, UniqueFd socket) : path_(std::move(path)), socket_(std::move(socket)) {}
  std::filesystem::path path_;
  UniqueFd socket_;
};

// A second start's end, connected to a running instance's socket.
class InstancePeer {
 public:
  // None when no instance has the socket bound (no file, or one a crashed instance left).
  static std::optional<InstancePeer> connect(const std::filesystem::path& path);

  // One datagram, never blocking the caller past bound: a full queue is waited on until then.
  // False when it could not be sent.
  bool send(std::string_view datagram, std::chrono::milliseconds bound) const;

 private:
  explicit InstancePeer(UniqueFd socket) : socket_(std::move(socket)) {}
  UniqueFd socket_;
};

}  // namespace tavn::settings_platform
