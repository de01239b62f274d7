// SPDX-License-Identifier: Apache-2.0
#include "main/settings_notice_relay.h"

#include <fmt/format.h>

#include "dirs/runtime_dir.h"
#include "ime_core/platform/os_text.h"
#include "platform/settings_notice.h"

namespace tavn::settings_shell {

std::expected<std::unique_ptr<SettingsNoticeRelay>, std::string> SettingsNoticeRelay::open(WindowHandle window) {
  const Result<std::filesystem::path>& runtime = runtime_dir();
  if (!runtime) return std::unexpected(runtime.error());
  const std::filesystem::path path = settings_notice_socket(*runtime);
  auto socket = settings_platform::SettingsNoticeSocket::bind(path);
  if (!socket) return std::unexpected(fmt::format("{}: {}", path.string(), os_error_text(socket.error())));
  // The listening thread keeps a pointer to the relay, so the object stays at one heap address and
  // only the unique_ptr moves. The constructor is private, which rules out make_unique.
  return std::unique_ptr<SettingsNoticeRelay>(new SettingsNoticeRelay(window, std::move(*socket)));
}

// listening_ is initialised last because its thread may call listen_once at once, when window_ and
// socket_ have to be in place.
SettingsNoticeRelay::SettingsNoticeRelay(WindowHandle window, settings_platform::SettingsNoticeSocket socket)
    : window_(window),
      socket_(std::move(socket)),
      listening_([this](std::chrono::milliseconds wait) { return listen_once(wait); }) {}

bool SettingsNoticeRelay::listen_once(std::chrono::milliseconds wait) {
  const auto verdict = socket_.receive(wait);
  // A failed receive ends the listening thread for good; any verdict, accepted or not, keeps it
  // going.
  if (!verdict) return false;
  if (*verdict == settings_platform::NoticeVerdict::accepted) (void)post_message(window_, kSettingsNoticeMessage, 0, 0);
  return true;
}

}  // namespace tavn::settings_shell
