// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_queries.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/chinese_input.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/choice_event/choice_trace.h"
#include "session/candidate_layout.h"
#include "session/candidate_rows.h"
#include "session/chinese_page.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/outcome_builder.h"
#include "session/pages_ahead.h"
#include "session/query_memo.h"
#include "session/query_context.h"
#include "session/recent_text.h"
#include "session/session_log.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

bool text_in_list(const std::vector<SessionRow>& rows, std::string_view text) {
  return std::any_of(rows.begin(), rows.end(), [&](const SessionRow& row) { return row.cand.text == text; });
}

void append_next_page(SessionComposition& state) {
  std::shared_ptr<const ChinesePage> next = query_chinese_page(state);
  if (!next) return;
  if (!state.chinese_page) {
    state.candidate_error = std::string(kMissingPublishedPage);
    return;
  }
  if (!chinese_page_continues(*next, *state.chinese_page)) {
    state.candidate_error = std::string(kPrefixChanged);
    return;
  }
  const auto& candidates = next->page.candidates;
  for (std::size_t i = state.chinese_page->page.candidates.size(); i < candidates.size(); ++i) {
    SessionRow row = engine_row(candidates[i], i);
    mark_correction(state.settings->correction_mark, state.language, state.composing, row, false);
    if (!text_in_list(state.candidates, row.cand.text)) state.candidates.push_back(std::move(row));
  }
  state.chinese_page = std::move(next);
}

// The distinct lines of the grid, top to bottom; y values closer than half a pixel are one line.
std::vector<float> grid_lines(const std::vector<LayoutRect>& cells) {
  std::vector<float> ys;
  for (const LayoutRect& cell : cells) ys.push_back(cell.y);
  std::sort(ys.begin(), ys.end());
  std::vector<float> lines;
  for (float y : ys) {
    if (lines.empty() || y - lines.back() >= 0.5F) lines.push_back(y);
  }
  return lines;
}

std::size_t line_of(const std::vector<float>& lines, float y) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::fabs(lines[i] - y) < std::fabs(lines[best] - y)) best = i;
  }
  return best;
}

// The expanded grid's cells are every candidate's, from the first.
void move_in_grid(SessionComposition& session, const CandidateTextLayout& layout, std::int64_t delta) {
  if (layout.cells.empty() || session.selected_index >= layout.cells.size()) return;
  const std::vector<float> lines = grid_lines(layout.cells);
  const LayoutRect& from = layout.cells[session.selected_index];
  const auto current = static_cast<std::int64_t>(line_of(lines, from.y));
  const std::int64_t step = delta > 0 ? 6 : (delta < 0 ? -6 : 0);
  const std::int64_t target = std::clamp<std::int64_t>(current + step, 0, static_cast<std::int64_t>(lines.size()) - 1);
  if (target == current) return;
  const float centre = from.x + from.width / 2.0F;
  std::optional<std::uint64_t> best;
  float best_distance = 0.0F;
  for (std::uint64_t i = 0; i < layout.cells.size(); ++i) {
    const LayoutRect& cell = layout.cells[i];
    if (line_of(lines, cell.y) != static_cast<std::size_t>(target)) continue;
    const float distance = std::fabs(cell.x + cell.width / 2.0F - centre);
    if (!best || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  if (best) session.selected_index = *best;
}

// The composition trace follows the query text: told how the text changed, or begun for the first
// query of a composition. The failure's text, if any.
std::optional<std::string> update_native_trace(InputSession& session) {
  if (!session.native_mode || session.trace_abandoned || session.language != Language::Zh || !session.engine) {
    return std::nullopt;
  }
  const std::string& text = session.composing;
  if (session.composition_trace) {
    if (text == session.last_traced_text) return std::nullopt;
    const std::string& old = session.last_traced_text;
    const std::uint32_t relation = text.starts_with(old) ? 0 : old.starts_with(text) ? 1 : 2;
    auto before = to_c_string(old);
    if (!before) return std::move(before.error());
    auto after = to_c_string(text);
    if (!after) return std::move(after.error());
    auto trace = session.composition_trace->lock();
    if (!trace) return std::move(trace.error());
    if (record_key_edit(**trace, relation, before->c_str(), after->c_str()) != 0) return take_engine_last_error();
    session.last_traced_text = text;
    return std::nullopt;
  }
  if (!session.segments.empty()) return std::string(kSegmentWithoutTrace);
  if (!session.chinese_query) return std::nullopt;
  const ChineseQuery& query = *session.chinese_query;
  const ChineseKeysRequest request = keys_request(query, query.text);
  auto trace = session_engine_ops(session).begin_composition_trace(
      *session.engine, TraceTarget{session.editor_identity, session.composition_identity}, request, query.context,
      static_cast<std::uint32_t>(kQueryContextLimit));
  if (!trace) return std::move(trace.error());
  session.composition_trace = std::move(*trace);
  session.last_traced_text = text;
  return std::nullopt;
}

// Whether the rows are left to the candidate worker.
bool defers_query(const SessionComposition& state) {
  return state.asynchronous && state.engine && (!state.composing.empty() || state.association || state.chinese_query);
}

}  // namespace

void start_candidate_query(SessionComposition& state, bool association) {
  state.association = association;
  state.cancel_token->cancel();
  state.cancel_token = std::make_shared<QueryCancelToken>();
  advance_counter(state.query_revision, kQueryRevisionExhausted);
  advance_counter(state.candidate_generation, kCandidateGenerationExhausted);

  state.selected_index = 0;
  state.candidates.clear();
  drop_native_actions(state);
  state.candidates_pending = false;
  state.candidates_submitted = false;
  state.appending = false;
  state.candidate_error.reset();
  state.load_more_index.reset();
  state.chinese_query.reset();
  state.chinese_page.reset();
  state.engine_view.reset();
  state.row_limit = kFirstRowLimit;
  state.layout_cache.reset();
  state.display_rows.reset();
  state.expanded = false;

  keep_query_memo(state);
  if (state.language == Language::Zh && !state.pages_ahead) state.pages_ahead = std::make_shared<PagesAhead>();
  if (state.password_copy || state.language == Language::Latin) return;
  const std::string& text = state.composing;
  if (state.language == Language::Zh && !text.empty()) {
    state.chinese_query = ChineseQuery{text, query_context(state.language, state.context_texts, state.segments),
                                       state.settings->zh_fuzzy_mask, state.settings->zh_traditional_output};
  }
  // A Chinese query whose page is asked for at once reads the view for its page a moment later,
  // and keeps that one.
  const bool page_now = !defers_query(state) && state.chinese_query;
  if (state.engine && !page_now) {
    if (auto view = session_engine_ops(state).owner_view_revision(*state.engine)) {
      state.engine_view = EngineViewStamp{view->owner_identity, view->revision};
    }
  }
}

bool run_or_defer_query(SessionComposition& state) {
  if (state.password_copy || state.language == Language::Latin) return false;
  // A page made between keys is shown with the key's own answer.
  const bool made_ahead = defers_query(state) && page_made_ahead(state);
  if (defers_query(state) && !made_ahead) {
    state.candidates_pending = true;
    return false;
  }
  build_candidate_rows(state);
  return made_ahead;
}

void query_candidates(InputSession& session, bool association) {
  start_candidate_query(session, association);
  if (auto failed = update_native_trace(session)) {
    session_warn(session, std::string(kTraceUpdateFailed) + *failed);
    session.trace_error = std::move(*failed);
  }
  const bool made_ahead = run_or_defer_query(session);
  // The work between keys follows a page made ahead, and nothing composed shown at once.
  const bool nothing_composed = session.composing.empty() && !session.candidates_pending;
  session.looks_ahead_after_answer = made_ahead || nothing_composed;
}

void look_ahead_after_answer(InputSession& session) {
  if (!std::exchange(session.looks_ahead_after_answer, false) || !session.task) return;
  session.task->look_ahead(session);
}

void check_published_page(SessionComposition& state) {
  state.asynchronous = false;
  if (state.more_requested) {
    if (state.appending) {
      append_next_page(state);
    } else {
      state.candidates.clear();
      build_candidate_rows(state);
    }
  }
  state.candidates_pending = false;
  state.display_rows.reset();
  state.layout_cache.reset();
  (void)layout_candidate_page(state);
}

std::shared_ptr<CandidateTask> make_candidate_task(const InputSession& session) {
  std::shared_ptr<EventHub> hub = session.context ? session.context->hub : nullptr;
  if (!hub) return nullptr;
  return CandidateTask::start(std::move(hub), session.connection_id, check_published_page, plan_pages_ahead);
}

void load_more_candidates(InputSession& session) {
  if (session.candidates_pending || !session.chinese_page || !session.chinese_page->has_more()) return;
  if (!engine_view_current(session)) {
    query_candidates(session, false);
    return;
  }
  if (session.row_limit >= UINT64_MAX - 8) return;
  session.row_limit += kLoadMoreRows;
  advance_counter(session.query_revision, kQueryRevisionExhausted);
  session.cancel_token = std::make_shared<QueryCancelToken>();
  session.appending = true;
  session.candidate_error.reset();
  session.candidates_pending = true;
  session.candidates_submitted = false;
  if (!session.asynchronous) {
    auto copy = std::make_shared<SessionComposition>(static_cast<const SessionComposition&>(session));
    check_published_page(*copy);
    (void)adopt_task_result(session, std::move(copy));
  }
}

void submit_candidate_task(InputSession& session) {
  if (!session.confirmed_commits || !session.candidates_pending || session.candidates_submitted || !session.task) {
    return;
  }
  session.candidates_submitted = true;
  auto copy = std::make_shared<SessionComposition>(static_cast<const SessionComposition&>(session));
  const bool composes = !session.composing.empty();
  session.task->submit({session.bind_generation, session.query_revision, copy->cancel_token, std::move(copy), composes});
}

std::shared_ptr<SessionComposition> take_task_result(CandidateTask& task, std::uint64_t generation,
                                                     std::uint64_t revision) {
  return task.take(generation, revision);
}

bool adopt_task_result(InputSession& session, std::shared_ptr<SessionComposition> result) {
  if (!result) return false;
  const bool fits = session.candidates_pending && result->query_revision == session.query_revision &&
                    result->language == session.language &&
                    result->candidate_generation == session.candidate_generation && !session.cancel_token->cancelled();
  if (!fits) return false;
  SessionComposition& copy = *result;
  const bool page_ok = !copy.chinese_page || (copy.chinese_page->input == session.chinese_input &&
                                              copy.chinese_page->engine == session.engine);
  if (!engine_view_current(copy) || !page_ok) {
    query_candidates(session, false);
    return false;
  }
  if (copy.candidate_error) {
    const std::string error = *copy.candidate_error;
    if (error == kInputGenerationChanged || error == kModelChanged) {
      query_candidates(session, false);
      return false;
    }
    session.candidates_pending = false;
    session.candidates_submitted = false;
    session_warn(session, std::string(kCandidateQueryFailed) + error);
    session.candidate_error = error;
    return true;
  }
  session.candidates_pending = false;
  session.candidates_submitted = false;
  session.candidates = std::move(copy.candidates);
  session.chinese_page = std::move(copy.chinese_page);
  session.engine_view = copy.engine_view;
  session.layout_cache = std::move(copy.layout_cache);
  drop_native_actions(session);
  const bool was_load_more = session.appending;
  session.appending = false;
  if (was_load_more && session.load_more_index && *session.load_more_index < session.candidates.size()) {
    session.selected_index = *session.load_more_index;
  }
  return true;
}

bool chinese_page_current(const SessionComposition& state) {
  const ChinesePage* page = state.chinese_page.get();
  if (page == nullptr) return true;
  if (!page->input) return !state.chinese_input;
  return page->input == state.chinese_input && input_generation_current(*page->input) && state.engine &&
         state.engine->chinese_input == page->input;
}

bool engine_view_current(const SessionComposition& state) {
  if (!chinese_page_current(state)) return false;
  if (!state.engine) return !state.engine_view;
  if (!state.engine_view) return false;
  auto view = session_engine_ops(state).owner_view_revision(*state.engine);
  return view && EngineViewStamp{view->owner_identity, view->revision} == *state.engine_view;
}

bool refresh_if_stale(InputSession& session) {
  const bool stale = session.chinese_page ? !chinese_page_current(session)
                                          : session.candidates.empty() && !engine_view_current(session);
  if (stale) query_candidates(session, false);
  return stale;
}

std::uint64_t current_candidate_revision(InputSession& session) {
  const KeyOutcome shown = build_key_response(session);
  const PublishedCandidateState* last = session.last_published.get();
  bool changed = last == nullptr || last->language != session.language ||
                 last->generation != shown.candidate_generation || last->selected != session.selected_index ||
                 last->page != shown.page || last->expanded != shown.expanded || shown.rows.size() < last->rows.size();
  for (std::size_t i = 0; !changed && i < last->rows.size(); ++i) changed = !row_equal(last->rows[i], shown.rows[i]);
  if (changed) advance_counter(session.candidate_revision, kCandidateRevisionExhausted);
  session.last_published = std::make_shared<const PublishedCandidateState>(PublishedCandidateState{
      session.language, shown.candidate_generation, session.selected_index, shown.page, shown.expanded, shown.rows});
  return session.candidate_revision;
}

std::optional<KeyOutcome> page_candidates(InputSession& session, std::int64_t delta) {
  if (session.candidates.empty()) return std::nullopt;
  if (session.composing.empty() && !session.candidate_focus && !session.association && !session.chinese_page) {
    return std::nullopt;
  }
  CandidateTextLayout layout = layout_candidate_page(session);
  if (layout.pages.empty()) return std::nullopt;
  if (delta < 0) session.load_more_index.reset();
  if (delta > 0) {
    if (session.expanded) {
      load_more_candidates(session);
    } else if (layout.page + 1 >= layout.pages.size()) {
      if (session.chinese_page && session.chinese_page->has_more()) {
        session.load_more_index = shown_range(layout).second;
      }
      load_more_candidates(session);
    }
  }
  if (session.expanded) {
    move_in_grid(session, layout, delta);
  } else {
    const auto last = static_cast<std::int64_t>(layout.pages.size()) - 1;
    const std::int64_t page = std::clamp<std::int64_t>(static_cast<std::int64_t>(layout.page) + delta, 0, last);
    if (static_cast<std::uint64_t>(page) != layout.page) {
      session.selected_index = layout.pages[static_cast<std::size_t>(page)].first;
    }
  }
  session.candidate_focus = true;
  return eaten_outcome();
}

std::optional<std::string> visible_candidate_text(InputSession& session, std::uint64_t index) {
  const auto [first, end] = shown_range(layout_candidate_page(session));
  if (first + index >= end) return std::nullopt;
  const SessionRow& row = session.candidates[first + index];
  if (row.kind != SessionRowKind::Engine) return std::nullopt;
  return row.cand.text;
}

void drop_native_trace(SessionComposition& state) {
  if (state.composing.empty() && state.segments.empty()) return;
  state.trace_abandoned = true;
  state.composition_trace.reset();
  drop_native_actions(state);
}

}  // namespace tavn
