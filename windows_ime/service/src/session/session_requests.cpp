// SPDX-License-Identifier: Apache-2.0
#include "session/session_requests.h"

#include <fmt/format.h>

#include <string>

#include "session/panel_feeds.h"
#include "session/session_log.h"

namespace tavn {

bool owns_session_events(const InputSession& session) {
  return session.context && session.context->hub &&
         session.context->hub->current_event_session() == session.connection_id;
}

Response handle_validate_host_key(const InputSession& session, const request::ValidateHostKey& validate) {
  const bool pending = session.host_key_token == validate.token && session.pending_commits.contains(validate.token);
  return Response{response::HostKeyPending{pending}};
}

Response handle_set_ui_mode(InputSession& session, const request::SetUiMode& mode) {
  session.host_draws_candidates = mode.host_rendered;
  if (mode.host_rendered && session.context && session.context->ui) {
    clear_candidate_window(*session.context->ui, session.connection_id);
  }
  session_info(session, fmt::format("候选呈现方：{}", mode.host_rendered ? "宿主（UILess）" : "自绘候选窗"));
  return Response{response::Ack{}};
}

Response refuse_poll_event() { return Response{response::Error{1, std::string(kPollRefused)}}; }

Response refuse_control() { return Response{response::Error{2, std::string(kControlRefused)}}; }

}  // namespace tavn
