// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's notice that it rewrote client-config.json, as the open settings window gets it:
// every notice the window's notice socket accepts posts kSettingsNoticeMessage, both parameters 0,
// from a thread of the relay's own; anything else that arrives there is dropped.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "main/listening_thread.h"
#include "platform/settings_notice_listener.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_shell {

inline constexpr std::uint32_t kSettingsNoticeMessage = kWmApp + 0x2C;

class SettingsNoticeRelay {
 public:
  // Binds this user's notice socket in the runtime folder and starts relaying to window. The error
  // is a text for the log; another open window holding the socket is one.
  static std::expected<std::unique_ptr<SettingsNoticeRelay>, std::string> open(WindowHandle window);

  SettingsNoticeRelay(const SettingsNoticeRelay&) = delete;
  SettingsNoticeRelay& operator=(const SettingsNoticeRelay&) = delete;
  // Stops the thread, then removes the socket.
  ~SettingsNoticeRelay() = default;

 private:
  SettingsNoticeRelay(WindowHandle window, settings_platform::SettingsNoticeSocket socket);
  bool listen_once(std::chrono::milliseconds wait);

  WindowHandle window_;
  settings_platform::SettingsNoticeSocket socket_;
  ListeningThread listening_;  // last: stopped before the socket goes
};

}  // namespace tavn::settings_shell
