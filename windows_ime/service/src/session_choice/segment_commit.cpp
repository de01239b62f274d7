// SPDX-License-Identifier: Apache-2.0
#include "session_choice/segment_commit.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine_mgr/engine_texts.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/host_text.h"
#include "session/candidate_queries.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/final_commit_record.h"
#include "session/learning_action.h"
#include "session/session_engine.h"
#include "session/session_steps.h"
#include "session/typed_case.h"
#include "session_choice/mongolian_context.h"
#include "session_choice/punctuation.h"
#include "session_choice/typing_aids.h"
#include "settings/output_encoding.h"

namespace tavn {
namespace {

constexpr char32_t kSuffixJoiner = 0x202F;
constexpr char32_t kMenksoftSuffixJoiner = 0xE263;

bool is_suffix_joiner(std::optional<char32_t> c) { return c == kSuffixJoiner || c == kMenksoftSuffixJoiner; }

std::optional<char32_t> first_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return take_code_point(text);
}

std::optional<char32_t> char_before_caret(const SessionComposition& session) {
  if (session.recent_chars.empty()) return std::nullopt;
  return session.recent_chars.back();
}

std::uint64_t utf16_units(std::string_view text) { return utf16_length_of_utf8(text); }

// Calculator, phrase, emoji, date or time and mixed English rows commit without learning.
bool is_unlearned_kind(SessionRowKind kind) {
  return kind >= SessionRowKind::InlineCalc && kind <= SessionRowKind::EnglishWord;
}

// A row's words for the context and committed words: its segmentation, else its trimmed text.
void append_row_words(const LanguageRules& rules, const SessionRow& row, std::vector<std::string>& words) {
  if (!row.words.empty()) {
    words.insert(words.end(), row.words.begin(), row.words.end());
    return;
  }
  const std::string_view trimmed = rules.commit_trim(row.cand.text);
  if (!trimmed.empty()) words.emplace_back(trimmed);
}

KeyOutcome commit_calculation(InputSession& session, const SessionRow& row) {
  const std::string& expression = *row.expression;
  const bool keeps_expression = expression.ends_with("=") || expression.ends_with("＝");
  KeyOutcome outcome = eaten_outcome();
  outcome.delete_before = keeps_expression ? 0 : static_cast<std::uint32_t>(utf16_units(expression));
  outcome.commit_text = row.cand.text;
  session.candidate_focus = false;
  session.composing.clear();
  clear_segments(session);
  session.committed_words.clear();
  query_candidates(session, false);
  return outcome;
}

// The published action of a row of the shown native page, when it has one.
PreparedChoiceRef published_segment_action(const SessionComposition& session, std::uint64_t index) {
  if (!session.native_action_key) return nullptr;
  return published_row_action(session, index);
}

// The choice event of a segment the row would make: none outside native composition, else the
// selection recorded on the trace; the error text when it cannot be recorded.
Result<std::shared_ptr<SegmentChoiceEvent>> segment_choice_event(InputSession& session, std::uint64_t index,
                                                                 std::string_view consumed) {
  if (!session.native_mode || session.trace_abandoned) return nullptr;
  if (!session.composition_trace) {
    if (native_page_in_view_shown(session)) return fail(std::string(kSegmentWithoutNativeTrace));
    return nullptr;
  }
  const PreparedChoiceRef action = published_segment_action(session, index);
  if (!action) return fail(std::string(kSegmentUnpublished));
  return choice_event_args(*session.composition_trace, *action, session.composing, consumed);
}

KeyOutcome push_segment(InputSession& session, const SessionRow& row, bool by_index, std::uint64_t index) {
  if (!by_index) drop_native_trace(session);
  KeyOutcome outcome = eaten_outcome();
  if (!is_char_boundary(session.composing, row.consumed)) {
    session.candidate_error = std::string(kSegmentRangeInvalid);
    return outcome;
  }
  std::string consumed = session.composing.substr(0, row.consumed);
  auto event = segment_choice_event(session, index, consumed);
  if (!event) {
    session.candidate_error = std::move(event.error());
    return outcome;
  }
  SessionSegment segment;
  segment.text = row.cand.text;
  append_row_words(*session.language_rules, row, segment.words);  // the context of the queries that follow
  segment.row = row;
  segment.consumed = std::move(consumed);
  segment.choice_event = std::move(*event);
  session.segments.push_back(std::move(segment));
  session.composing.erase(0, row.consumed);
  session.last_traced_text = session.composing;
  query_candidates(session, false);
  if (auto shown = engine_input_call(session); shown && *shown) outcome.composing = std::move(**shown);
  return outcome;
}

// What a whole commit leaves for learning and for the next query's context.
void record_whole_commit(InputSession& session, const SessionRow& row, bool composed) {
  if (row.kind == SessionRowKind::Phrase && row.phrase_key) session.used_phrases.push_back(*row.phrase_key);
  if (row.kind == SessionRowKind::Phrase || is_unlearned_kind(row.kind) || is_emoji_or_symbol_text(row.cand.text)) {
    session.committed_words.clear();
    clear_segments(session);
    return;
  }
  const LanguageRules& rules = *session.language_rules;
  if (session.language == Language::Zh && composed) {
    std::vector<std::string> words;
    for (const SessionSegment& segment : session.segments) append_row_words(rules, segment.row, words);
    append_row_words(rules, row, words);
    const bool learns = learning_allowed(session) && !session.trace_abandoned;
    if (!learns) session.committed_words.clear();
    for (const std::string& word : words) {
      push_context_text(session, word);
      if (!learns) continue;
      if (session.committed_words.size() >= kCommittedWordsLimit) {
        session.committed_words.erase(session.committed_words.begin());
      }
      session.committed_words.push_back(word);
    }
    clear_segments(session);
    return;
  }
  if (session.language == Language::Zh) {
    record_association_commit(session, row);
    return;
  }
  record_committed_words(session, {std::string(rules.commit_trim(row.cand.text))});
}

bool has_mongolian_letter(std::string_view text) {
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    if (c >= 0x1820 && c <= 0x1842) return true;
  }
  return false;
}

KeyOutcome commit_whole(InputSession& session, const SessionRow& row, bool by_index, std::uint64_t index) {
  save_undo_copy(session);
  const LanguageRules& rules = *session.language_rules;
  const Language language = session.language;
  const bool composed = !session.composing.empty();
  const std::string form = match_typed_case(language, session.composing, row.cand.text);

  std::string committed;
  if (language == Language::Zh && composed) {
    for (const SessionSegment& segment : session.segments) committed += segment.text;
  }
  committed += form;

  const bool suffix_start = rules.starts_with_suffix_joiner(form);
  std::string text;
  if (language != Language::Latin && !suffix_start) {
    const bool leading = composed ? session.space_pending : mongolian_context_ends_in_letter(session);
    if (leading) text = " ";
  }
  text += committed;
  session.space_pending = false;
  session.fvs_pending = false;

  const std::optional<char32_t> before = char_before_caret(session);
  if (!suffix_start && !text.starts_with(" ")) {
    if (auto space = auto_space_between(*session.settings, language, before, first_char(text))) {
      text.insert(0, *space);
    }
  }
  const std::uint64_t spacing = utf16_units(text) > utf16_units(committed) ? utf16_units(text) - utf16_units(committed) : 0;

  const std::string_view separator = rules.segment_separator();
  text += separator;
  if (language == Language::Mvf) text = encode_output_text(session.settings->mongolian_encoding_mode, text);
  if (suffix_start && is_suffix_joiner(before) && is_suffix_joiner(first_char(text))) {
    text.erase(0, char_length_at(text));
  }

  if (language == Language::Zh && composed && by_index) {
    if (auto error = record_final_commit_trace(session, true, index, std::nullopt, committed, spacing)) {
      learning_log(session).write(LogLevel::Warn, *error);
    }
  }
  session.composing.clear();
  record_whole_commit(session, row, composed);

  const bool associates = language == Language::Mvf && !is_unlearned_kind(row.kind) && has_mongolian_letter(row.cand.text);
  query_candidates(session, associates);

  KeyOutcome outcome = eaten_outcome();
  outcome.commit_text = std::move(text);
  outcome.candidate_space = separator == " ";
  outcome.candidates = std::vector<Cand>{};
  return outcome;
}

}  // namespace

KeyOutcome commit_candidate(InputSession& session, const SessionRow& row, bool by_index, std::uint64_t index) {
  if (row.expression) return commit_calculation(session, row);
  const bool partial = session.language == Language::Zh && !session.composing.empty() && row.consumed > 0 &&
                       row.consumed < session.composing.size();
  if (partial) return push_segment(session, row, by_index, index);
  return commit_whole(session, row, by_index, index);
}

KeyOutcome pick_row_character(InputSession& session, bool first) {
  if (session.selected_index >= session.candidates.size()) return eaten_outcome();
  const SessionRow& chosen = session.candidates[session.selected_index];
  if (chosen.cand.text.empty()) return eaten_outcome();
  if (chosen.expression) return commit_candidate(session, SessionRow(chosen), true, session.selected_index);
  std::string_view text = chosen.cand.text;
  std::string_view character;
  if (first) {
    take_code_point(text, character);
  } else {
    std::size_t start = text.size() - 1;
    while (start > 0 && !is_char_boundary(text, start)) --start;
    character = text.substr(start);
  }
  SessionRow row = chosen;
  row.cand.text = std::string(character);
  row.words = {std::string(character)};
  row.expression.reset();
  row.phrase_key.reset();
  return commit_candidate(session, row, false, session.selected_index);
}

Result<std::shared_ptr<SegmentChoiceEvent>> choice_event_args(CompositionTrace& trace, const PreparedChoice& action,
                                                              std::string_view composition, std::string_view consumed) {
  auto keys = to_c_string(composition);
  if (!keys) return fail(std::move(keys.error()));
  auto taken = to_c_string(consumed);
  if (!taken) return fail(std::move(taken.error()));
  auto held = trace.lock();
  if (!held) return fail(std::move(held.error()));
  SelectionHandle* selection = nullptr;
  if (select_in_choice_trace(**held, action.action(), keys->c_str(), taken->c_str(), &selection) != 0) {
    return fail(take_engine_last_error());
  }
  return std::make_shared<SegmentChoiceEvent>(selection);
}

void record_association_commit(InputSession& session, const SessionRow& row) {
  const std::string& text = row.cand.text;
  const bool latin_word =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (latin_word) {
    end_sentence_context(session);
    push_context_text(session, text);
    return;
  }
  std::vector<std::string> words;
  if (!row.words.empty()) {
    words = row.words;
  } else {
    words.emplace_back(session.language_rules->commit_trim(text));
  }
  record_committed_words(session, std::move(words));
}

bool is_emoji_or_symbol_text(std::string_view text) {
  if (text.empty()) return false;
  while (!text.empty()) {
    const char32_t c = take_code_point(text);
    const bool symbol = (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0x200D ||
                        c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299 || c == 0xFE0E || c == 0xFE0F;
    if (!symbol) return false;
  }
  return true;
}

}  // namespace tavn
