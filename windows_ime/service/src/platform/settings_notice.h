// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's window as another process finds it: while its window is open the
// program listens on a datagram socket of the runtime folder, and the service's notice (the
// window message WM_APP+0x2C, both parameters 0) is one datagram there.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/platform/unique_fd.h"

namespace tavn {

inline constexpr std::string_view kSettingsNoticeDatagram = "WM_APP+0x2C";

// runtime_folder / "TavnTypeSettingsWindow_<uid>".
std::filesystem::path settings_notice_socket(const std::filesystem::path& runtime_folder);

// Sends the notice without blocking; false when nobody listens or the send failed.
bool send_settings_notice(const std::filesystem::path& socket);

// A plain listening end for the service's own tests: 0600, removed when it goes. The settings
// window listens through its own, which adds the lock and the same-user check.
class SettingsNoticeListener {
 public:
  static std::expected<SettingsNoticeListener, std::string> open(const std::filesystem::path& socket);
  SettingsNoticeListener(SettingsNoticeListener&&) noexcept = default;
  SettingsNoticeListener& operator=(SettingsNoticeListener&&) = delete;
  ~SettingsNoticeListener();

  // Whether a notice came within wait; other datagrams are no notice.
  bool wait_notice(std::chrono::milliseconds wait);

 private:
  SettingsNoticeListener(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}
  UniqueFd fd_;
  std::filesystem::path path_;
};

}  // namespace tavn
