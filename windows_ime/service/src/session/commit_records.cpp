// SPDX-License-Identifier: Apache-2.0
#include "session/commit_records.h"

#include <fmt/format.h>

#include <utility>

#include "engine_mgr/native_engine_ops.h"
#include "session/chinese_page.h"
#include "session/final_commit.h"
#include "session/learning_action.h"
#include "session/session_steps.h"
#include "settings/output_encoding.h"

namespace tavn {
namespace {

// The rows of the chosen segments in stack order, then the typed keys as shown.
std::string committed_text(const SessionComposition& session, std::string_view display) {
  std::string text;
  if (session.language == Language::Zh) {
    for (const SessionSegment& segment : session.segments) text += segment.text;
  }
  text += display;
  return text;
}

void start_context_afresh(SessionComposition& session) {
  session.context_texts.clear();
  session.further_counter = 0;
}

// What the committed text leaves for the next query's context and for adoption.
void record_commit(SessionComposition& session, std::string_view committed, bool reset_context) {
  const std::string_view trimmed = session.language_rules->commit_trim(committed);
  if (trimmed.empty()) return;
  switch (session.language) {
    case Language::Mvf:
      session.committed_words.clear();
      if (reset_context) {
        start_context_afresh(session);
      } else {
        push_context_text(session, trimmed);
      }
      break;
    case Language::Zh:
      session.committed_words.clear();
      start_context_afresh(session);
      push_context_text(session, trimmed);
      break;
    default: record_committed_words(session, {std::string(trimmed)}); break;
  }
}

// Adoption of the texts after the words committed before them; a failure is only logged.
void offer_for_adoption(SessionComposition& session, const std::vector<std::string>& texts) {
  auto token = engine_prepare_commit_token(*session.engine, texts, session.committed_words);
  if (!token) {
    engine_log(*session.engine).write(LogLevel::Warn, fmt::format("{}{}", kAdoptionPrepareFailed, token.error()));
  } else if (*token) {
    hand_over_learning(session, std::make_shared<LearningAction>(
                                    LearningAction{WordAdoption{session.engine, std::move(*token)}}));
  }
}

}  // namespace

std::string commit_composition(SessionComposition& session, bool reset_context) {
  session.selection_key_mode = false;
  if (session.composing.empty() && session.segments.empty()) return {};
  save_undo_copy(session);
  const std::string display = session.language_rules->display_keys(session.composing);
  const std::string committed = committed_text(session, display);
  if (session.language == Language::Zh) {
    const std::optional<std::string_view> typed =
        display.empty() ? std::nullopt : std::optional<std::string_view>(display);
    if (auto error = record_final_commit_trace(session, false, 0, typed, committed, 0)) {
      learning_log(session).write(LogLevel::Warn, *error);
    }
  }
  session.composing.clear();
  clear_segments(session);
  record_commit(session, committed, reset_context);
  std::string output = session.language == Language::Mvf
                           ? encode_output_text(session.settings->mongolian_encoding_mode, committed)
                           : committed;
  session.fvs_pending = false;
  if (session.space_pending) {
    session.space_pending = false;
    output = fmt::format(" {}", output);
  }
  return output;
}

void record_committed_words(SessionComposition& session, std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& text) { return text.empty(); });
  if (texts.empty()) return;
  if (!learning_allowed(session)) {
    session.committed_words.clear();
  } else {
    if (session.engine) offer_for_adoption(session, texts);
    for (const std::string& text : texts) {
      if (session.committed_words.size() >= kCommittedWordsLimit) {
        session.committed_words.erase(session.committed_words.begin());
      }
      session.committed_words.push_back(text);
    }
  }
  for (const std::string& text : texts) push_context_text(session, text);
}

void clear_segments(SessionComposition& session) {
  session.segments.clear();
  session.composition_trace.reset();
  session.optional_list.reset();
  session.segment_text.clear();
  drop_native_actions(session);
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

}  // namespace tavn
