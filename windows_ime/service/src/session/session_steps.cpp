#include "session/session_steps.h"

#include <string>
#include <utility>

#include "crash_report/panic_hook.h"
#include "inline_calc/inline_calc.h"

namespace tavn {

void advance_counter(std::uint64_t& counter, std::string_view message) {
  if (counter == UINT64_MAX) panic(std::string(message));
  ++counter;
}

// No worker yet: queries run on the connection thread.
std::shared_ptr<CandidateTask> start_candidate_task(InputSession&) { return nullptr; }

// No worker runs yet, so no query is in flight to cancel.
void cancel_candidate_task(InputSession&) {}

void stop_candidate_task(InputSession& session) { session.task.reset(); }

void query_candidates(InputSession& session, bool association) {
  session.association = association;
  advance_counter(session.candidate_generation, kCandidateGenerationExhausted);
  advance_counter(session.query_revision, kQueryRevisionExhausted);
  session.cancel_token->cancel();
  session.cancel_token = std::make_shared<QueryCancelToken>();
}

void reset_candidate_view(InputSession& session) {
  session.selected_index = 0;
  session.expanded = false;
  session.pending_selection.reset();
  session.display_rows.reset();
}

// The candidate queries keep a Chinese page only together with the view it was computed in.
bool native_page_in_view_shown(const SessionComposition& session) { return session.chinese_page != nullptr; }

response::KeyResponse final_commit_check(InputSession&, response::KeyResponse response) { return response; }

std::string engine_composing_text(const InputSession& session) { return session.composing; }

bool inline_calc_yields(std::string_view text) { return inline_calc(text).has_value(); }

}  // namespace tavn
