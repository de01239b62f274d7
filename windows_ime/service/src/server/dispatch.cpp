// SPDX-License-Identifier: Apache-2.0
#include "server/dispatch.h"

#include <variant>

#include "engine_mgr/chinese_input.h"
#include "input_channel/input_requests.h"
#include "input_channel/shift_tap.h"
#include "platform/registry.h"
#include "server/control_channel.h"
#include "server/event_channel.h"
#include "server/handshake.h"
#include "server/settings_refresh.h"

namespace tavn {
namespace {

// A key the host only asks about reaches no further than the key test, so it skips the refresh.
bool skips_refresh(const Request& request) {
  const auto* key = std::get_if<request::KeyEvent>(&request);
  return key != nullptr && key->test_only;
}

// A key the host asked about but will handle itself never comes down to the service, so a Shift
// release after it must not count as a tap.
void note_key_left_to_host(InputSession& session, const Request& request, const std::optional<Response>& answer) {
  const auto* key = std::get_if<request::KeyEvent>(&request);
  if (key == nullptr || !key->test_only || key->key_up || is_shift_key(key->vk) || !session.shift_press_at) return;
  const auto* reply = answer ? std::get_if<response::KeyResponse>(&*answer) : nullptr;
  if (reply != nullptr && !reply->eaten) session.shift_other_key = true;
}

std::optional<Response> handle_input(InputSession& session, const Request& request) {
  std::optional<Response> answer = handle_input_request(session, request);
  note_key_left_to_host(session, request, answer);
  return answer;
}

}  // namespace

std::optional<Response> dispatch_request(Connection& connection, const Request& request) {
  const PackIdentityScope one_pack_identity;
  const UserHiveScope one_theme_read;
  if (!connection.hello_accepted) return handle_handshake(connection, request);
  if (!skips_refresh(request)) refresh_session_settings(connection);
  InputSession& session = *connection.session;
  switch (session.role) {
    case SessionRole::Input: return handle_input(session, request);
    case SessionRole::Event: return handle_event_request(connection, request);
    case SessionRole::Control: return handle_control_request(connection, request);
  }
  return Response{response::Ack{}};
}

}  // namespace tavn
