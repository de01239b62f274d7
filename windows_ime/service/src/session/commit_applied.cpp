// SPDX-License-Identifier: Apache-2.0
#include "session/commit_applied.h"

#include <memory>
#include <utility>
#include <vector>

#include "session/engine_binding.h"
#include "session/candidate_queries.h"
#include "session/commit_tokens.h"
#include "session/learning_action.h"
#include "session/outcome_builder.h"
#include "session/candidate_window.h"
#include "session/session_log.h"
#include "session/session_reset.h"

namespace tavn {
namespace {

void deliver_learning(PendingCommit& pending) {
  for (std::shared_ptr<LearningAction>& action : pending.choice_events) run_learning_action(std::move(action));
  pending.choice_events.clear();
}

// The composition from before the commit the host could not apply.
void restore_undo_copy(InputSession& session, const SessionComposition& before) {
  static_cast<SessionComposition&>(session) = before;
  session.cancel_token->cancel();
  session.cancel_token = std::make_shared<QueryCancelToken>();
  session.candidates_submitted = false;
}

// The host stopped this input: everything held for it goes.
void end_held_input(InputSession& session) {
  session.pending_input.reset();
  session.password_copy = session.in_password_field;
  reset_composition(session);
  rebind_session_engine(session);
  if (session.context && session.context->ui) clear_candidate_window(*session.context->ui, session.connection_id);
  submit_candidate_task(session);
}

// Input goes on: a query waiting for the commit runs, and when nothing else holds them back the
// host is asked to fetch the held keys.
void release_held_input(InputSession& session) {
  submit_candidate_task(session);
  if (session.pending_commits.empty() && !session.candidates_pending && session.pending_input && session.context &&
      session.context->hub) {
    session.context->hub->push_session_event(session.connection_id,
                                             ServerEvent{server_event::InputReady{session.bind_generation}});
  }
}

}  // namespace

Response handle_commit_applied(InputSession& session, const request::CommitApplied& applied) {
  std::shared_ptr<PendingCommit> pending = take_pending_commit(session, applied.token);
  if (!pending) return Response{response::Ack{}};
  if (session.host_key_token == applied.token) session.host_key_token.reset();

  if (applied.success) {
    if (commit_matches_host(*pending, applied.applied)) {
      deliver_learning(*pending);
    } else {
      session_warn(session, kHostReadBackMismatch);
    }
  } else if (applied.continue_input && pending->undo_copy) {
    restore_undo_copy(session, *pending->undo_copy);
  } else {
    session_warn(session, kHostReadBackMismatch);
  }

  if (!applied.continue_input) {
    end_held_input(session);
  } else {
    if (!session.in_password_field && applied.host_utf16) {
      set_host_context(session, host_context_from_utf16(applied.host_utf16, applied.document_start));
    }
    release_held_input(session);
  }
  return Response{response::Ack{}};
}

void give_up_unconfirmed_commits(InputSession& session) {
  if (session.pending_commits.empty()) return;
  const std::uint64_t now = session_monotonic_ns(session);
  bool gave_up = false;
  for (auto entry = session.pending_commits.begin(); entry != session.pending_commits.end();) {
    // A clock that went back leaves the commit waiting.
    if (now < entry->second->sent_at_ns || now - entry->second->sent_at_ns < kCommitConfirmationTimeoutNs) {
      ++entry;
      continue;
    }
    if (session.host_key_token == entry->first) session.host_key_token.reset();
    session_warn(session, kCommitConfirmationTimedOut);
    entry = session.pending_commits.erase(entry);
    gave_up = true;
  }
  if (gave_up) release_held_input(session);
}

}  // namespace tavn
