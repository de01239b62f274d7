// SPDX-License-Identifier: Apache-2.0
#pragma once
// The running settings window's ear for later starts: a thread that takes the datagrams of the
// instance channel and turns each into what the window system would have delivered: WM_COPYDATA
// sent, the open-page message posted, the window brought forward. Only this user's datagrams
// count: anyone else's is dropped unread.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "main/listening_thread.h"
#include "platform/instance_channel.h"
#include "platform/window_system/message_loop.h"

namespace tavn::settings_shell {

// How long the window may take over a handed-over record before the listener moves on.
inline constexpr std::chrono::milliseconds kCopyDataBound{2000};

// What one datagram did.
enum class Delivery : std::uint8_t {
  delivered,
  foreign_sender,  // another user's, or without credentials
  unreadable,      // cut short, or no message of the channel
};

Delivery deliver_instance_datagram(WindowHandle window, const settings_platform::ReceivedDatagram& datagram,
                                   std::uint32_t own_uid);

class InstanceListener {
 public:
  // Binds this user's channel of marker in the runtime folder and starts listening for window.
  // The error is a text for the log.
  static std::expected<std::unique_ptr<InstanceListener>, std::string> open(WindowHandle window, std::uint64_t marker);

  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;
  // Stops the thread, then removes the channel.
  ~InstanceListener() = default;

 private:
  InstanceListener(WindowHandle window, settings_platform::InstanceSocket socket);
  bool listen_once(std::chrono::milliseconds wait);

  WindowHandle window_;
  settings_platform::InstanceSocket socket_;
  ListeningThread listening_;  // last: stopped before the channel goes
};

}  // namespace tavn::settings_shell
