#include "ipc/dispatch.h"

#include <variant>

#include "ipc/event_channel.h"
#include "ipc/handshake.h"
#include "ipc/settings_refresh.h"
#include "session/input_requests.h"

namespace tavn {
namespace {

// A key the host only asks about reaches no further than the key test, so it skips the refresh.
bool skips_refresh(const Request& request) {
  const auto* key = std::get_if<request::KeyEvent>(&request);
  return key != nullptr && key->test_only;
}

std::optional<Response> handle_control_request(Connection&, const Request& request) {
  if (std::holds_alternative<request::Bye>(request)) return std::nullopt;
  return Response{response::Ack{}};
}

}  // namespace

std::optional<Response> dispatch_request(Connection& connection, const Request& request) {
  if (!connection.hello_accepted) return handle_handshake(connection, request);
  if (!skips_refresh(request)) refresh_session_settings(connection);
  InputSession& session = *connection.session;
  switch (session.role) {
    case SessionRole::Input: return handle_input_request(session, request);
    case SessionRole::Event: return handle_event_request(connection, request);
    case SessionRole::Control: return handle_control_request(connection, request);
  }
  return Response{response::Ack{}};
}

}  // namespace tavn
