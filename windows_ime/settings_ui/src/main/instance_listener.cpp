// SPDX-License-Identifier: Apache-2.0
#include "main/instance_listener.h"

#include <fmt/format.h>

#include <optional>
#include <variant>

#include "dirs/runtime_dir.h"
#include "ime_core/platform/os_text.h"
#include "main/bring_forward.h"
#include "main/instance_datagram.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "window/window_messages.h"

namespace tavn::settings_shell {
// Receives datagrams from later starts and passes them to the window. InstanceListener::open binds
// the socket and creates the listener, whose thread runs listen_once, which gives each datagram to
// deliver_instance_datagram. The sender is checked before the content is parsed.
Delivery deliver_instance_datagram(WindowHandle window, const settings_platform::ReceivedDatagram& datagram,
                                   std::uint32_t own_uid) {
  // The window system would let any program send WM_COPYDATA; here only this user may.
  if (datagram.sender_uid != own_uid) return Delivery::foreign_sender;
  // Checked before parsing, because a shortened WM_COPYDATA text could still parse as a complete
  // record.
  if (datagram.truncated) return Delivery::unreadable;
  const std::optional<InstanceMessage> message = parse_instance_datagram(datagram.bytes);
  if (!message) return Delivery::unreadable;
  if (const auto* copy = std::get_if<CopyDataMessage>(&*message)) {
    // The record points into message, so it must be sent while message is in scope; a posted one
    // would be handled after both are gone.
    const CopyDataStruct record{copy->dw_data, static_cast<std::uint32_t>(copy->bytes.size()), copy->bytes.data()};
    (void)send_message_timeout(window, kWmCopyData, 0, reinterpret_cast<std::intptr_t>(&record), kCopyDataBound);
  } else if (const auto* page = std::get_if<OpenPageMessage>(&*message)) {
    (void)post_message(window, settings_window::kOpenPageMessage, page->index, 0);
  } else {
    bring_window_forward(window);
  }
  // The results of the window calls are ignored, so a send that timed out counts as delivered too.
  return Delivery::delivered;
}

std::expected<std::unique_ptr<InstanceListener>, std::string> InstanceListener::open(WindowHandle window,
                                                                                     std::uint64_t marker) {
  const Result<std::filesystem::path>& runtime = runtime_dir();
  if (!runtime) return std::unexpected(runtime.error());
  const std::filesystem::path path = settings_platform::instance_socket_path(*runtime, marker);
  auto socket = settings_platform::InstanceSocket::bind(path);
  if (!socket) return std::unexpected(fmt::format("{}: {}", path.string(), os_error_text(socket.error())));
  // The constructor is private, so std::make_unique cannot be used here.
  return std::unique_ptr<InstanceListener>(new InstanceListener(window, std::move(*socket)));
}

// The thread's function captures this, so the object must keep its address. listening_ is
// initialised last, when window_ and socket_ are ready for listen_once.
InstanceListener::InstanceListener(WindowHandle window, settings_platform::InstanceSocket socket)
    : window_(window), socket_(std::move(socket)), listening_([this](std::chrono::milliseconds wait) { return listen_once(wait); }) {}

bool InstanceListener::listen_once(std::chrono::milliseconds wait) {
  const auto received = socket_.receive(wait);
  // False means that receiving failed. A wait that brought no datagram returns true, as does a
  // refused datagram.
  if (!received) return false;
  if (*received) (void)deliver_instance_datagram(window_, **received, settings_platform::current_user_id());
  return true;
}

}  // namespace tavn::settings_shell
