// SPDX-License-Identifier: Apache-2.0
#include "platform/settings_notice_listener.h"

#include <unistd.h>

#include <cerrno>

#include "platform/settings_notice.h"
#include "platform/unix_socket_address.h"

namespace tavn::settings_platform {

// Lets one settings window at a time receive the service's notices over a datagram socket. Binding
// takes a file lock first and keeps it in the object beside the socket, so replacing and removing
// the socket file happen only under that lock. Receiving waits for one datagram and passes it to
// the verdict function, which checks the sender before it looks at the bytes.
NoticeVerdict judge_notice_datagram(const ReceivedDatagram& datagram, std::uint32_t own_uid) {
  if (datagram.sender_uid != own_uid) return NoticeVerdict::foreign_sender;
  if (datagram.truncated || datagram.bytes != kSettingsNoticeDatagram) return NoticeVerdict::not_the_notice;
  return NoticeVerdict::accepted;
}

std::expected<SettingsNoticeSocket, int> SettingsNoticeSocket::bind(const std::filesystem::path& socket) {
  // A path that cannot form a socket address fails here, before the lock file or an existing
  // socket file is touched.
  if (const auto address = unix_socket_address(socket); !address) return std::unexpected(address.error());
  auto lock = FileLock::open_or_errno(std::filesystem::path(socket.native() + ".lock"));
  if (!lock) return std::unexpected(lock.error());
  const auto held = lock->try_lock_exclusive_or_errno();
  if (!held) return std::unexpected(held.error());
  if (!*held) return std::unexpected(EADDRINUSE);
  // Binding to a name that exists fails, so the old file must go first; ENOENT just means there
  // was none.
  if (::unlink(socket.c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
  auto bound = bind_credentialed_socket(socket);
  if (!bound) return std::unexpected(bound.error());
  return SettingsNoticeSocket(std::move(*lock), std::move(*bound), socket);
}

SettingsNoticeSocket::SettingsNoticeSocket(SettingsNoticeSocket&& other) noexcept
    : lock_(std::move(other.lock_)), socket_(std::move(other.socket_)), path_(std::move(other.path_)) {
  other.path_.clear();
}

SettingsNoticeSocket::~SettingsNoticeSocket() {
  if (!socket_) return;
  if (!path_.empty()) ::unlink(path_.c_str());
  // Closed by hand for a fixed order: file removed, socket closed, then the lock released as the
  // members are destroyed.
  socket_.reset();
}

std::expected<std::optional<NoticeVerdict>, int> SettingsNoticeSocket::receive(std::chrono::milliseconds wait) const {
  const auto received = receive_credentialed(socket_.get(), wait);
  if (!received) return std::unexpected(received.error());
  if (!*received) return std::nullopt;
  return judge_notice_datagram(**received, current_user_id());
}

}  // namespace tavn::settings_platform
