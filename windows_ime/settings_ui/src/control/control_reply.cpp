// SPDX-License-Identifier: Apache-2.0
#include "control/control_reply.h"

#include <utility>
#include <variant>

#include "link/connect_failure_text.h"

namespace tavn::settings_control {

// Each function sends one action with settings_link::converse or hands it to its settings_link
// namesake, so all of them rely on a non-null route.link. The first two handle the outcome
// themselves: a failed conversation passes its own message on, an expected reply is moved out, and
// another kind is logged before msg.ctl.bad_reply is returned. An ack with ok false still counts
// as a reply there, so callers must check ok as well as the expected.
std::expected<ControlReply, std::string> control_request_job(const ControlRoute& route, ControlAction action,
                                                             settings_link::ReplyWait wait) {
  settings_link::ControlOutcome outcome = settings_link::converse(*route.link, route.pipe, std::move(action), wait);
  if (!outcome) return std::unexpected(std::move(outcome.error().message));
  if (auto* ack = std::get_if<response::ControlAck>(&*outcome)) {
    return ControlReply{ack->ok, std::move(ack->message), {}, {}, std::nullopt, std::nullopt};
  }
  if (auto* result = std::get_if<response::ControlResult>(&*outcome)) {
    std::optional<std::string> url;
    // An empty url becomes none, so a caller can test the optional alone; a missing text goes the
    // other way and becomes an empty string.
    if (!result->url.empty()) url = std::move(result->url);
    // The braces fill ControlReply by position, so a field added or moved there must be matched
    // here and in the ack branch.
    return ControlReply{result->ok,
                        std::move(result->message),
                        std::move(result->text).value_or(std::string()),
                        std::move(result->source),
                        std::move(url),
                        std::move(result->offline)};
  }
  settings_link::log_unexpected_reply(*route.link->log, *outcome);
  return std::unexpected(settings_link::control_message("msg.ctl.bad_reply"));
}

std::expected<response::ControlAck, std::string> control_ack_reply(const ControlRoute& route, ControlAction action) {
  settings_link::ControlOutcome outcome =
      settings_link::converse(*route.link, route.pipe, std::move(action), settings_link::ReplyWait::job);
  if (!outcome) return std::unexpected(std::move(outcome.error().message));
  // A ControlResult falls through to the log branch here, even one with ok true.
  if (auto* ack = std::get_if<response::ControlAck>(&*outcome)) return std::move(*ack);
  settings_link::log_unexpected_reply(*route.link->log, *outcome);
  return std::unexpected(settings_link::control_message("msg.ctl.bad_reply"));
}

std::expected<void, std::string> control_ack_request(const ControlRoute& route, ControlAction action) {
  return settings_link::control_ack_request(route.pipe, std::move(action), *route.link);
}

std::expected<void, std::string> open_writing_tool(const ControlRoute& route) {
  return settings_link::open_writing_tool(route.pipe, *route.link);
}

}  // namespace tavn::settings_control
