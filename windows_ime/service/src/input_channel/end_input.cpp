// SPDX-License-Identifier: Apache-2.0
#include "input_channel/end_input.h"

#include <algorithm>
#include <string>
#include <utility>

#include "input_channel/answer_batch.h"
#include "input_channel/refresh_requests.h"
#include "session/candidate_queries.h"
#include "session/engine_binding.h"
#include "session/outcome_builder.h"
#include "session/session_reset.h"
#include "session_choice/composition_key.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

KeyOutcome discard_composition(InputSession& session) {
  if (session.composing.empty() && session.segments.empty()) return {};
  drop_composition(session);
  KeyOutcome outcome;
  final_commit_check(session, outcome);
  return outcome;
}

bool holds_waiting_key(const PendingInput& pending) {
  return std::ranges::any_of(pending.keys, [](const PendingKey& key) { return key.waits; });
}

// The page each waiting held key needs, awaited until the deadline, and the held keys replayed on
// it; again while the replay leaves a key waiting for the next page.
std::vector<Response> resolve_held_keys(InputSession& session) {
  std::vector<Response> answers;
  const auto deadline = std::chrono::steady_clock::now() + session.held_page_wait;
  while (session.pending_input && holds_waiting_key(*session.pending_input) && session.candidates_pending &&
         session.pending_commits.empty() && session.task) {
    submit_candidate_task(session);
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) break;
    auto page = session.task->take_within(session.bind_generation, session.query_revision, left);
    if (!page) break;
    append_answer(answers, take_in_published_page(session, std::move(page)));
  }
  return answers;
}

}  // namespace

EndedInput end_input(InputSession& session, bool discard) {
  EndedInput ended;
  ended.resolved = resolve_held_keys(session);
  KeyOutcome& outcome = ended.outcome;
  if (discard) {
    outcome = discard_composition(session);
  } else {
    outcome = init_session_state(session);
    outcome.eaten = true;
  }
  if (!session.pending_input) return ended;

  // Still held back: the held copy is what the user saw and stands for the input, not the live
  // composition; a pick it could not make stays as typed.
  HeldInputText held = held_input_text(session);
  session.pending_input.reset();
  std::string text = discard ? std::move(held.typed) : held.typed + held.composing;
  if (text.empty()) {
    outcome.commit_text.reset();
  } else {
    outcome.commit_text = std::move(text);
  }
  outcome.composing.reset();
  rebind_session_engine(session);
  return ended;
}

}  // namespace tavn
