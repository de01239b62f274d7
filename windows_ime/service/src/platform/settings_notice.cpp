// SPDX-License-Identifier: Apache-2.0
#include "platform/settings_notice.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ime_core/platform/os_text.h"
#include "platform/user_identity.h"

namespace tavn {
namespace {

bool socket_address(const std::filesystem::path& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  if (name.empty() || name.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

std::filesystem::path settings_notice_socket(const std::filesystem::path& runtime_folder) {
  return runtime_folder / ("TavnTypeSettingsWindow_" + current_user_sid_string());
}

bool send_settings_notice(const std::filesystem::path& socket) {
  sockaddr_un address;
  if (!socket_address(socket, address)) return false;
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  const ssize_t sent = ::sendto(fd.get(), kSettingsNoticeDatagram.data(), kSettingsNoticeDatagram.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  return sent == static_cast<ssize_t>(kSettingsNoticeDatagram.size());
}

std::expected<SettingsNoticeListener, std::string> SettingsNoticeListener::open(const std::filesystem::path& socket) {
  sockaddr_un address;
  if (!socket_address(socket, address)) return std::unexpected(std::string("socket path too long"));
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd) return std::unexpected(os_error_text(errno));
  // Only a socket file is ours to replace: one left by a window that did not close.
  struct stat st {};
  if (::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) (void)::unlink(socket.c_str());
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int bind_error = errno;
  ::umask(old_mask);
  if (bound != 0) return std::unexpected(os_error_text(bind_error));
  return SettingsNoticeListener(std::move(fd), socket);
}

SettingsNoticeListener::~SettingsNoticeListener() {
  if (fd_) (void)::unlink(path_.c_str());
}

bool SettingsNoticeListener::wait_notice(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_.get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (polled <= 0) return false;
    char datagram[64];
    const ssize_t got = ::recv(fd_.get(), datagram, sizeof(datagram), 0);
    if (got == static_cast<ssize_t>(kSettingsNoticeDatagram.size()) &&
        std::string_view(datagram, static_cast<std::size_t>(got)) == kSettingsNoticeDatagram) {
      return true;
    }
  }
}

}  // namespace tavn
