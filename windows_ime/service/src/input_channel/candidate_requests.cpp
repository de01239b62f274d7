// SPDX-License-Identifier: Apache-2.0
#include "input_channel/candidate_requests.h"

#include <string>
#include <utility>

#include "session/candidate_queries.h"
#include "session/commit_tokens.h"
#include "session/engine_binding.h"
#include "session/outcome_builder.h"
#include "session/session_notice.h"
#include "session/session_requests.h"
#include "session_choice/candidate_actions.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
Response handle_candidate_action(InputSession& session, const request::CandidateAction& action) {
  const auto kind = static_cast<std::uint32_t>(action.action);
  if (action.action == CandidateActionKind::close) {
    session.pending_input.reset();
    rebind_session_engine(session);
    return stamp_commit_token(session, candidate_action(session, kind, 0));
  }
  if (refresh_if_stale(session)) {
    submit_candidate_task(session);
    return stamp_commit_token(session, build_key_response(session));
  }
  if (!action.candidate_revision || *action.candidate_revision != current_candidate_revision(session) ||
      !owns_session_events(session) || session.in_password_field) {
    return Response{response::Ack{}};
  }
  std::int64_t argument = action.index;
  if (action.action == CandidateActionKind::page) argument = action.delta;
  if (action.action == CandidateActionKind::unlearn) {
    if (auto text = visible_candidate_text(session, action.index)) {
      show_session_notice_text(session, fill_placeholders(session_ui_text(session, "msg.candidate.unlearned"), {*text}));
    }
  }
  return stamp_commit_token(session, candidate_action(session, kind, argument));
}

}  // namespace tavn
