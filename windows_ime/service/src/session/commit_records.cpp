#include "session/commit_records.h"

#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/menksoft.h"
#include "session/session_steps.h"

namespace tavn {

void clear_segments(SessionComposition& session) {
  session.segments.clear();
  session.composition_trace.reset();
  session.optional_list.reset();
  session.segment_text.clear();
  session.native_actions.clear();
  session.published_actions_range.reset();
  session.trace_abandoned = false;
  advance_counter(session.composition_identity, kCompositionIdentityExhausted);
}

void push_context_text(SessionComposition& session, std::string_view text) {
  if (text.empty()) return;
  session.context_texts.emplace_back(text);
  while (session.context_texts.size() > kContextTextsLimit) session.context_texts.pop_front();
}

std::shared_ptr<const SessionComposition> clone_composition_state(const SessionComposition& session) {
  return std::make_shared<const SessionComposition>(session);
}

void save_undo_copy(SessionComposition& session) {
  if (!session.native_mode || !session.confirmed_commits || session.undo_copy) return;
  session.undo_copy = clone_composition_state(session);
}

std::string encode_output_text(MongolianEncodingMode mode, std::string_view text) {
  switch (mode) {
    case MongolianEncodingMode::Gb2010: return gb2010_convert_guarded(text);
    case MongolianEncodingMode::Android: return gb2010_convert_locked(text);
    case MongolianEncodingMode::Menksoft: return unicode_to_menksoft_text(text);
    case MongolianEncodingMode::Unicode: break;
  }
  return std::string(text);
}

}  // namespace tavn
