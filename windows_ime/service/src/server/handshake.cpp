// SPDX-License-Identifier: Apache-2.0
#include "server/handshake.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "product/version.h"
#include "server/dispatch.h"
#include "session/phrase_rows.h"
#include "session/session_life.h"
#include "session/session_log.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

SessionRole session_role(Role role) {
  switch (role) {
    case Role::input: return SessionRole::Input;
    case Role::event: return SessionRole::Event;
    case Role::control: return SessionRole::Control;
  }
  return SessionRole::Input;
}

Response hello_ack(bool accepted, std::vector<PreservedKey> preserved = {}) {
  return Response{response::HelloAck{kProtocolVersion, std::string(kServiceBuild), accepted, std::move(preserved)}};
}

// One text for every cause: the host falls back to passing keys through whatever the cause was.
Response refuse(const InputSession& session, const request::Hello& hello) {
  session_warn(session, fmt::format("协议版本不符（对端 {} vs 服务端 {}），拒绝握手，TIP 将转入直通", hello.proto_ver,
                                    kProtocolVersion));
  return hello_ack(false);
}

// The input connection an event Hello pairs with: registered under its session_id by the same
// process, so that no other program of the user can read another application's events.
std::optional<std::uint64_t> pairing_for(const Connection& connection, EventHub& hub, std::string_view session_id) {
  std::optional<std::uint64_t> input = hub.find_session_by_id(session_id);
  if (!input) return std::nullopt;
  if (hub.registered_peer_pid(*input) != connection.peer.pid) return std::nullopt;
  return input;
}

std::string quirk_text(const Quirk& quirk) {
  return fmt::format("{{no_composition={}, caret_fallback={}, passthrough={}, no_learning={}, no_clipboard={}}}",
                     int{quirk.no_composition}, int{quirk.caret_fallback}, int{quirk.passthrough},
                     int{quirk.no_learning}, int{quirk.no_clipboard});
}

}  // namespace

std::string_view role_log_name(SessionRole role) {
  switch (role) {
    case SessionRole::Input: return "Input";
    case SessionRole::Event: return "Event";
    case SessionRole::Control: return "Control";
  }
  return "Input";
}

std::optional<Response> handle_handshake(Connection& connection, const Request& request) {
  InputSession& session = *connection.session;
  const auto* hello = std::get_if<request::Hello>(&request);
  if (hello == nullptr) {
    session_warn(session, kFirstFrameNotHello);
    return std::nullopt;
  }
  if (hello->proto_ver != kProtocolVersion) return refuse(session, *hello);
  const SessionRole role = session_role(hello->role);
  EventHub* hub = session.context ? session.context->hub.get() : nullptr;
  std::optional<std::uint64_t> paired;
  if (role != SessionRole::Control && hello->session_id.empty()) return refuse(session, *hello);
  if (role == SessionRole::Event) {
    if (hub != nullptr) paired = pairing_for(connection, *hub, hello->session_id);
    if (!paired) return refuse(session, *hello);
  }
  if (role == SessionRole::Input && hub != nullptr &&
      !hub->register_input_session(connection.id, hello->session_id, connection.peer.pid)) {
    return refuse(session, *hello);
  }

  connection.hello_accepted = true;
  session.role = role;
  session.session_id = hello->session_id;
  if (role == SessionRole::Event) {
    session.paired_input = paired;
    hub->republish_session_event(*paired);
  }
  session.process_name = ascii_lowercase(hello->process.value_or(""));
  quirk_for_focused_app(session);
  session_info(session, fmt::format("连接：{} role={} 宿主={} quirk={}", hello->build, role_log_name(role),
                                    session.process_name.empty() ? "?" : session.process_name,
                                    quirk_text(session.quirk)));
  std::vector<PreservedKey> preserved;
  if (role == SessionRole::Input && session.context && session.context->settings) {
    preserved = preserved_key_list(*current_settings(*session.context->settings));
  }
  return hello_ack(true, std::move(preserved));
}

}  // namespace tavn
