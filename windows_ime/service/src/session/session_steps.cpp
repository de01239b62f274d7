// SPDX-License-Identifier: Apache-2.0
#include "session/session_steps.h"

#include <string>
#include <utility>

#include "inline_calc/inline_calc.h"
#include "session/candidate_queries.h"
#include "session/commit_records.h"
#include "session/outcome_builder.h"
#include "threads/panic.h"

namespace tavn {

void advance_counter(std::uint64_t& counter, std::string_view message) {
  if (counter == UINT64_MAX) panic(std::string(message));
  ++counter;
}

std::shared_ptr<CandidateTask> start_candidate_task(InputSession& session) { return make_candidate_task(session); }

void cancel_candidate_task(InputSession& session) {
  if (session.task) session.task->cancel();
}

void stop_candidate_task(InputSession& session) {
  if (session.task) session.task->stop();
  session.task.reset();
}

void reset_candidate_view(InputSession& session) {
  session.selected_index = 0;
  session.expanded = false;
  session.pending_selection.reset();
  session.display_rows.reset();
  session.layout_cache.reset();
}

// The candidate queries keep a Chinese page only together with the view it was computed in.
bool native_page_in_view_shown(const SessionComposition& session) { return session.chinese_page != nullptr; }

response::KeyResponse final_commit_check(InputSession& session, response::KeyResponse response) {
  KeyOutcome outcome = eaten_outcome();
  final_commit_check(session, outcome);
  std::vector<Cand> rows;
  rows.reserve(outcome.rows.size());
  for (const SessionRow& row : outcome.rows) rows.push_back(row.cand);
  response.candidates = std::move(rows);
  response.selected = static_cast<std::uint32_t>(outcome.selected);
  response.candidates_visible = outcome.candidates_visible;
  response.candidates_pending = outcome.candidates_pending;
  response.has_more = outcome.has_more;
  response.page = static_cast<std::uint32_t>(outcome.page);
  response.page_count = static_cast<std::uint32_t>(outcome.page_count);
  return response;
}

std::string engine_composing_text(const InputSession& session) { return session.composing; }

bool inline_calc_yields(std::string_view text) { return inline_calc(text).has_value(); }

}  // namespace tavn
