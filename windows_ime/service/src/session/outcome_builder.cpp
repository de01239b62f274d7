// SPDX-License-Identifier: Apache-2.0
#include "session/outcome_builder.h"

#include "engine_mgr/composition_trace.h"
#include "session/candidate_layout.h"
#include "session/candidate_rows.h"
#include "session/chinese_page.h"
#include "session/session_engine.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

bool native_composition(const SessionComposition& session) { return session.native_mode && !session.trace_abandoned; }

bool actions_cached_for(const SessionComposition& session, std::uint64_t first, std::uint64_t end) {
  const NativeActionKey* key = session.native_action_key.get();
  return key != nullptr && key->page == session.chinese_page && key->generation == session.candidate_generation &&
         key->first == first && key->end == end && session.native_actions.size() == end - first;
}

void refresh_native_actions(InputSession& session, std::uint64_t first, std::uint64_t end) {
  if (!session.chinese_page || first >= end) {
    drop_native_actions(session);
    return;
  }
  if (actions_cached_for(session, first, end)) return;
  if (!session.engine) {
    session.candidate_error = std::string(kMissingComposingEngine);
    return;
  }
  if (!session.composition_trace) {
    session.candidate_error = std::string(kMissingNativeTrace);
    return;
  }
  std::vector<EngineCandidate> shown;
  shown.reserve(end - first);
  for (std::uint64_t i = first; i < end; ++i) shown.push_back(candidate_of_row(session.candidates[i]));
  auto actions = session_engine_ops(session).record_choice_trace(*session.engine, *session.composition_trace,
                                                                 session.chinese_page->page, shown);
  if (!actions) {
    if (!actions.error().empty()) session.candidate_error = std::move(actions.error());
    return;
  }
  if (actions->size() != shown.size()) {
    session.candidate_error = std::string(kActionCountMismatch);
    return;
  }
  session.native_actions.clear();
  session.native_actions = std::move(*actions);
  session.native_action_key = std::make_shared<const NativeActionKey>(
      NativeActionKey{session.chinese_page, session.candidate_generation, first, end});
  session.published_actions_range = {{first, end}};
  session.trace_error.reset();
}

// The last count characters of text.
std::string_view last_chars(std::string_view text, std::size_t count) {
  std::size_t at = text.size();
  std::size_t seen = 0;
  while (at > 0 && seen < count) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++seen;
  }
  return text.substr(at);
}

}  // namespace

KeyOutcome build_key_response(InputSession& session) {
  KeyOutcome outcome = eaten_outcome();
  if (auto text = engine_input_call(session); text && *text) outcome.composing = **text;
  final_commit_check(session, outcome);
  return outcome;
}

void final_commit_check(InputSession& session, KeyOutcome& outcome) {
  CandidateTextLayout layout = layout_candidate_page(session);
  const auto [first, end] = shown_range(layout);
  if (native_composition(session)) refresh_native_actions(session, first, end);

  outcome.rows.assign(session.candidates.begin() + static_cast<std::ptrdiff_t>(first),
                      session.candidates.begin() + static_cast<std::ptrdiff_t>(end));
  outcome.selected = session.selected_index > first ? session.selected_index - first : 0;
  outcome.candidates_visible = !session.candidates.empty() && !session.password_copy;
  outcome.candidate_generation = session.candidate_generation;
  outcome.has_more = session.chinese_page && session.chinese_page->has_more();
  outcome.candidates_pending = session.candidates_pending;
  outcome.selection_shown = session.candidate_focus || !session.association;
  outcome.page = layout.page;
  outcome.page_count = std::max<std::uint64_t>(layout.pages.size(), 1);
  outcome.expanded = !session.candidates.empty() && session.expanded;
  outcome.page_layout = std::move(layout);
}

void set_host_context(InputSession& session, std::optional<PredictionContext> context) {
  if (session.host_context == context) return;
  session.host_context = std::move(context);
  if (session.language == Language::Zh && session.composing.empty() && session.segments.empty()) {
    query_candidates(session, false);
  }
}

std::optional<PredictionContext> host_context_from_utf16(const std::optional<Utf16Text>& units, bool document_start) {
  if (!units) return std::nullopt;
  const std::u16string text(units->begin(), units->end());
  auto context = host_text_tail_utf8(text, document_start);
  if (!context) return std::nullopt;
  return std::move(*context);
}

void clear_host_context(InputSession& session) { set_host_context(session, std::nullopt); }

void set_recent_text_from_host(InputSession& session, std::optional<std::string_view> host_text) {
  if (!host_text || session.password_copy) return;
  session.recent_text = std::string(last_chars(*host_text, 256));
  refresh_calc_row(session);
}

}  // namespace tavn
