// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open settings window's ear for the service: the datagram socket the service's notices go to
// (settings_notice_socket of the runtime folder). One window listens at a time: it holds
// "<socket>.lock" for as long as it listens, so a socket file that whoever takes the lock finds is
// one a window left behind without closing, and is replaced. Only this user's exact notice counts.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "ime_core/platform/file_lock.h"
#include "ime_core/platform/unique_fd.h"
#include "platform/credentialed_datagram.h"

namespace tavn::settings_platform {

enum class NoticeVerdict : std::uint8_t {
  accepted,
  foreign_sender,  // another user's, or without credentials
  not_the_notice,  // any other bytes
};

NoticeVerdict judge_notice_datagram(const ReceivedDatagram& datagram, std::uint32_t own_uid);

class SettingsNoticeSocket {
 public:
  // Takes the lock, removes what lies at socket and binds there with mode 0600. EADDRINUSE while
  // another window listens; otherwise the error is the errno.
  static std::expected<SettingsNoticeSocket, int> bind(const std::filesystem::path& socket);

  SettingsNoticeSocket(SettingsNoticeSocket&& other) noexcept;
  SettingsNoticeSocket& operator=(SettingsNoticeSocket&&) = delete;
  SettingsNoticeSocket(const SettingsNoticeSocket&) = delete;
  SettingsNoticeSocket& operator=(const SettingsNoticeSocket&) = delete;
  // Removes the socket file while the lock is still held, so that no later window's file goes.
  ~SettingsNoticeSocket();

  // The verdict on the next datagram within wait; none when nothing came. The error is the errno.
  std::expected<std::optional<NoticeVerdict>, int> receive(std::chrono::milliseconds wait) const;

 private:
  SettingsNoticeSocket(FileLock lock, UniqueFd socket, std::filesystem::path path)
      : lock_(std::move(lock)), socket_(std::move(socket)), path_(std::move(path)) {}

  FileLock lock_;  // released last
  UniqueFd socket_;
  std::filesystem::path path_;
};

}  // namespace tavn::settings_platform
