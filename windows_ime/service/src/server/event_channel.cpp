// SPDX-License-Identifier: Apache-2.0
#include "server/event_channel.h"

#include <algorithm>
#include <variant>

namespace tavn {
namespace {

std::optional<ServerEvent> wait_for_event(Connection& connection, EventHub& hub, std::uint64_t paired,
                                          std::chrono::milliseconds wait) {
  if (connection.wait_event) return connection.wait_event(hub, paired, wait);
  return hub.wait_session_event(paired, EventHub::Clock::now() + wait);
}

std::optional<Response> poll_event(Connection& connection, const request::PollEvent& poll) {
  InputSession& session = *connection.session;
  EventHub* hub = session.context ? session.context->hub.get() : nullptr;
  if (!session.paired_input || hub == nullptr) return std::nullopt;
  const std::uint64_t paired = *session.paired_input;
  if (std::optional<ServerEvent> event = wait_for_event(connection, *hub, paired, poll_wait(poll.timeout_ms))) {
    return Response{response::Event{std::move(*event)}};
  }
  // Nothing came: the client polls again while its input connection still holds the session id;
  // once that one is gone or was taken over, this channel ends and the client shakes hands anew.
  if (hub->find_session_by_id(session.session_id) == paired) return Response{response::Ack{}};
  return std::nullopt;
}

}  // namespace

std::chrono::milliseconds poll_wait(std::uint32_t timeout_ms) {
  if (timeout_ms == 0) return kDefaultPollWait;
  return std::min(std::chrono::milliseconds(timeout_ms), kPollWaitLimit);
}

std::optional<Response> handle_event_request(Connection& connection, const Request& request) {
  if (const auto* poll = std::get_if<request::PollEvent>(&request)) return poll_event(connection, *poll);
  if (std::holds_alternative<request::Bye>(request)) return std::nullopt;
  return Response{response::Ack{}};
}

}  // namespace tavn
