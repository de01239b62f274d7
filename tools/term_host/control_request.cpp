// SPDX-License-Identifier: Apache-2.0
#include "term_host/control_request.h"

#include <fmt/format.h>

#include <variant>

#include "ime_core/json/json.h"
#include "ipc/message_codecs.h"
#include "ipc_client/ipc_client.h"
#include "term_host/host_session.h"

namespace tavn {

// Reads a control action from JSON, carries it to the service over a connection made for that one
// request, and turns the reply back into text. call_control must get a HelloAck before it sends
// the action; another reply ends the call with an error that quotes it through reply_line.
Result<ControlAction> parse_control_action(std::string_view json) {
  auto value = parse_json(json);
  if (!value) return fail(fmt::format("the action is not valid JSON (at byte {})", value.error().offset));
  auto action = decode_control_action(*value);
  if (!action) return fail("the action is not a control action: " + action.error());
  return std::move(*action);
}

Result<Response> call_control(const std::filesystem::path& socket, const ControlAction& action) {
  auto control = IpcClient::connect(socket);
  if (!control) return fail("no Tavn Type service at " + socket.string());
  const request::Hello hello{kProtocolVersion, "", std::string(kTermHostBuild), Role::control,
                             std::string(kTermHostProcess)};
  // A Hello that gets no answer is reported just like a failed connect.
  auto ack = control->call(Request{hello});
  if (!ack) return fail("no Tavn Type service at " + socket.string());
  if (!std::holds_alternative<response::HelloAck>(*ack)) {
    return fail("the service refused the control Hello: " + reply_line(*ack));
  }
  auto reply = control->call(Request{request::Control{action}});
  // Closed before the reply is checked, so a failed call closes the connection as well.
  control->close();
  if (!reply) return fail("the service gave no answer to the control request");
  return std::move(*reply);
}

std::string reply_line(const Response& reply) {
  std::string line;
  encode_response(reply, line);
  return line;
}

}  // namespace tavn
