// SPDX-License-Identifier: Apache-2.0
#include "session_choice/candidate_actions.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "ime_core/base/utf8.h"
#include "session/candidate_layout.h"
#include "session/candidate_queries.h"
#include "session/candidate_rows.h"
#include "session/chinese_page.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/outcome_builder.h"
#include "session/recent_text.h"
#include "session/session_steps.h"
#include "session_choice/segment_commit.h"

namespace tavn {
namespace {

// Carries out one numbered action on the candidate list and builds the answer for the host.
// candidate_action answers with the key response alone when refresh_if_stale reports true;
// otherwise it turns a position on the shown page into an index of the whole list and runs the
// action. A chosen row goes through select_candidate, which makes the same stale check.
// finish_action comes last, so that the recent text, the calculator row and the outcome's page
// reflect what the action did.
const SessionRow* row_at(const SessionComposition& state, std::uint64_t index) {
  return index < state.candidates.size() ? &state.candidates[index] : nullptr;
}

// After an action: the recent text follows what the host is told to do, the calculator row is
// refreshed and the outcome gets the current page.
KeyOutcome finish_action(InputSession& session, KeyOutcome outcome) {
  // The deletion is taken off the recent text before the commit is added; the other way round it
  // would forget characters of the new text.
  if (outcome.delete_before > 0) forget_host_deleted(session, outcome.delete_before);
  if (outcome.commit_text) {
    std::string_view text = *outcome.commit_text;
    // next_code_point shortens text as it reads, which is what ends the loop; a kNoCodePoint
    // result is skipped.
    while (!text.empty()) {
      const char32_t c = next_code_point(text);
      if (c != kNoCodePoint) push_recent_char(session, c);
    }
  }
  refresh_calc_row(session);
  final_commit_check(session, outcome);
  prepare_final_commit(session, outcome);
  return outcome;
}

void unlearn_row(InputSession& session, std::uint64_t index) {
  // row refers into the vector, so its words are copied before the erase below shifts the
  // elements.
  const SessionRow& row = session.candidates[index];
  std::vector<std::string> texts = row.words.empty() ? std::vector<std::string>{row.cand.text} : row.words;
  drop_native_trace(session);
  if (session.engine) session_engine_ops(session).forget_words(*session.engine, texts);
  session.candidates.erase(session.candidates.begin() + static_cast<std::ptrdiff_t>(index));
  // The list now differs from the one that was laid out, so the generation moves on and the cached
  // layout goes.
  advance_counter(session.candidate_generation, kCandidateGenerationExhausted);
  session.layout_cache.reset();
  if (session.candidates.empty()) {
    session.candidate_focus = false;
    session.expanded = false;
    session.selected_index = 0;
    return;
  }
  // Keeps the same row selected: with 5 selected, removing row 2 leaves 4. If the selected row
  // itself was the last one, the minimum moves the selection to the new last row. The list is not
  // empty here, so size() - 1 cannot wrap.
  if (session.selected_index > index) --session.selected_index;
  session.selected_index = std::min<std::uint64_t>(session.selected_index, session.candidates.size() - 1);
}

}  // namespace

KeyOutcome candidate_action(InputSession& session, std::uint32_t action, std::int64_t argument) {
  const auto kind = static_cast<CandidateActionKind>(action);
  const bool known = action <= static_cast<std::uint32_t>(CandidateActionKind::unlearn);
  // close needs no row, so a stale list does not hold it up; a number above unlearn skips the
  // check too and is treated as close below.
  if (known && kind != CandidateActionKind::close && refresh_if_stale(session)) return build_key_response(session);
  session.final_commit_kind = 0;
  KeyOutcome outcome = eaten_outcome();
  const auto index_on_page = [&](std::int64_t at) -> std::optional<std::uint64_t> {
    const auto [first, end] = shown_range(layout_candidate_page(session));
    // Negative positions are refused before the cast, which would turn them into huge numbers.
    // With first 10 and end 15, position 4 gives row 14 and position 5 gives none.
    if (at < 0 || first + static_cast<std::uint64_t>(at) >= end) return std::nullopt;
    return first + static_cast<std::uint64_t>(at);
  };
  switch (known ? kind : CandidateActionKind::close) {
    case CandidateActionKind::select:
      if (auto index = index_on_page(argument)) outcome = select_candidate(session, *index);
      break;
    case CandidateActionKind::page:
      if (auto paged = page_candidates(session, argument)) outcome = std::move(*paged);
      break;
    case CandidateActionKind::close:
      session.composing.clear();
      clear_segments(session);
      session.pending_selection.reset();
      query_candidates(session, false);
      break;
    case CandidateActionKind::expand:
      if (session.expanded) {
        session.expanded = false;
      } else {
        session.expanded = !session.candidates.empty();
        if (!session.candidates.empty()) load_more_candidates(session);
      }
      break;
    case CandidateActionKind::unlearn:
      // Rows of other kinds are left alone, and the action still counts as eaten.
      if (auto index = index_on_page(argument); index && session.candidates[*index].kind == SessionRowKind::Engine) {
        unlearn_row(session, *index);
      }
      break;
  }
  return finish_action(session, std::move(outcome));
}

KeyOutcome select_candidate(InputSession& session, std::uint64_t index) {
  if (refresh_if_stale(session)) return build_key_response(session);
  const SessionRow* row = row_at(session, index);
  if (row == nullptr) return eaten_outcome();
  // The commit works on a copy, so it does not depend on the row staying in the list.
  return commit_candidate(session, copy_candidate(*row), true, index);
}

}  // namespace tavn
