// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one control conversation asks of the system, as functions a test can replace: the
// monotonic clock and pauses, the socket and its peer, the launch and service lock files, the
// process's rights, the machine hive, the start of the service and the window system's
// foreground grant. real_connection_system() is the system itself.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ime_core/platform/unique_fd.h"
#include "platform/local_socket.h"
#include "platform/service_socket_open.h"

namespace tavn::settings_link {

inline constexpr std::string_view kLaunchLockFile = "TavnType_Launch_v1.lock";
inline constexpr std::string_view kServiceLockFile = "TavnType_Service_v1.lock";

// A lock held until the last copy goes.
using HeldLock = std::shared_ptr<void>;

struct ConnectionSystem {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<std::expected<std::filesystem::path, int>()> own_executable;

  std::function<std::expected<UniqueFd, settings_platform::SocketOpenFailure>(const std::filesystem::path& socket)>
      open_socket;
  // The launch lock in folder, tried without waiting: nothing when another process holds it.
  std::function<std::expected<std::optional<HeldLock>, int>(const std::filesystem::path& folder)> try_launch_lock;
  // Whether a service process holds its single-instance lock in folder.
  std::function<std::expected<bool, int>(const std::filesystem::path& folder)> service_running;
  std::function<bool()> elevated;
  std::function<std::optional<std::filesystem::path>(std::string_view value_name)> read_install_dir;
  // The started process's id; the error is the errno of the start.
  std::function<std::expected<std::int64_t, int>(const std::filesystem::path& program)> start_service;

  std::function<std::expected<bool, int>(const std::filesystem::path& folder)> folder_private;
  std::function<std::expected<SocketPeer, int>(int fd)> peer;
  std::function<std::uint32_t()> own_uid;
  // Whether the socket has something to read (or has ended) within wait.
  std::function<std::expected<bool, int>(int fd, std::chrono::milliseconds wait)> wait_readable;
  std::function<void(std::int64_t process_id)> allow_foreground;
};

ConnectionSystem real_connection_system();

}  // namespace tavn::settings_link
