// SPDX-License-Identifier: Apache-2.0
#include "input_channel/refresh_requests.h"

#include <memory>
#include <optional>
#include <utility>

#include "input_channel/deferred_keys.h"
#include "input_channel/key_tests.h"
#include "session/candidate_queries.h"
#include "session/commit_tokens.h"
#include "session/outcome_builder.h"
#include "session/session_notice.h"
#include "session/session_requests.h"

namespace tavn {
namespace {

Response ack() { return Response{response::Ack{}}; }

// An answer counts only for the binding it was announced for, while the session owns the events or
// holds keys back, outside a password field.
bool answers_current_wait(const InputSession& session, std::uint64_t generation) {
  return generation == session.bind_generation && (owns_session_events(session) || session.pending_input) &&
         !session.in_password_field;
}

}  // namespace

Response handle_refresh_engine(InputSession& session, const request::RefreshEngine& refresh) {
  if (!answers_current_wait(session, refresh.generation) || !session.waiting_for_engine ||
      parse_engine_language(refresh.lang) != session.language) {
    return ack();
  }
  std::optional<Response> resumed = resume_pending_input(session);
  return resumed ? std::move(*resumed) : ack();
}

Response handle_refresh_candidates(InputSession& session, const request::RefreshCandidates& refresh) {
  if (!answers_current_wait(session, refresh.generation) || !session.task) return ack();
  // A revision that is not the one published has nothing to answer with.
  std::shared_ptr<SessionComposition> page = take_task_result(*session.task, refresh.generation, refresh.revision);
  if (!page) return ack();
  return take_in_published_page(session, std::move(page));
}

Response take_in_published_page(InputSession& session, std::shared_ptr<SessionComposition> page) {
  if (!adopt_task_result(session, std::move(page))) {
    submit_candidate_task(session);
    return stamp_commit_token(session, build_key_response(session));
  }
  if (session.candidate_error) {
    show_session_notice(session, "msg.candidate_query_failed");
    return replay_pending_input(session, session.query_revision);
  }
  return replay_pending_input(session);
}

Response handle_resume_input(InputSession& session, const request::ResumeInput& resume) {
  if (!answers_current_wait(session, resume.generation) || session.host_key_token ||
      !session.pending_commits.empty() || session.candidates_pending) {
    return ack();
  }
  return replay_pending_input(session);
}

}  // namespace tavn
