// SPDX-License-Identifier: Apache-2.0
#include "session_choice/typing_aids.h"

#include <array>
#include <charconv>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "keymap/key_codes.h"
#include "language/case_suffix.h"
#include "session/commit_records.h"
#include "session/session_steps.h"
#include "session_choice/mongolian_context.h"
#include "session_choice/punctuation.h"
#include "settings/output_encoding.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The last two characters typed before the caret: from the recent characters when two are known,
// else from the recent text.
std::optional<std::pair<char32_t, char32_t>> last_two_typed(const SessionComposition& session) {
  const auto& recent = session.recent_chars;
  if (recent.size() >= 2) return std::pair{recent[recent.size() - 2], recent.back()};
  const std::u32string text = decode_code_points(session.recent_text);
  if (text.size() < 2) return std::nullopt;
  return std::pair{text[text.size() - 2], text.back()};
}

std::string utf8_of(char32_t c) {
  std::string text;
  append_utf8(text, c);
  return text;
}

KeyOutcome eaten_commit(std::string text) {
  KeyOutcome outcome;
  outcome.eaten = true;
  outcome.commit_text = std::move(text);
  return outcome;
}

// The picker's rows for the digit, fitted to the word before the caret.
std::vector<SessionRow> case_suffix_rows(const SessionComposition& session, std::uint32_t digit) {
  const std::u32string before = decode_code_points(menksoft_to_unicode_text(text_before_caret(session)));
  std::vector<SessionRow> rows;
  std::uint32_t label = 0;
  for (const std::u32string_view suffix : case_suffix_alternatives(digit, before)) {
    SessionRow row;
    row.kind = SessionRowKind::CaseSuffix;
    row.cand.text = "\u202F";
    append_code_points(row.cand.text, suffix);
    row.cand.score = 1.0;
    row.picker_digit = digit;
    row.picker_label = ++label;
    rows.push_back(std::move(row));
  }
  return rows;
}

bool is_script_letter(char32_t c) { return c > 0xA9 && is_alphabetic(c); }

}  // namespace

void end_sentence_context(InputSession& session) {
  session.committed_words.clear();
  session.context_texts.clear();
  session.digits_mark = 0;
}

void record_digits(InputSession& session, std::string_view text) {
  bool has_digit = false;
  for (std::string_view rest = text; !rest.empty() && !has_digit;) {
    const char32_t c = take_code_point(rest);
    has_digit = is_ascii_digit(c) || (c > 0xB1 && c != kNoCodePoint && is_numeric(c));
  }
  if (!has_digit) return;
  if (session.language == Language::Zh) session.committed_words.clear();
  // A mark of 0 records nothing: the first key of a session does not continue a number.
  const bool continues = session.digits_mark != 0 && session.digits_mark + 1 == session.keystroke_counter;
  if (continues && !session.context_texts.empty()) {
    session.context_texts.back() += text;
  } else {
    push_context_text(session, text);
  }
  session.digits_mark = session.keystroke_counter;
}

std::optional<KeyOutcome> digit_key(InputSession& session, std::uint32_t digit, std::uint32_t vk, std::uint32_t scan,
                                    std::uint32_t mods) {
  const Settings& settings = *session.settings;
  if (session.language == Language::Zh && settings.zh_fullwidth_ascii && session.composing.empty() &&
      is_digit_key(vk, mods) && digit <= 9) {
    KeyOutcome outcome = eaten_commit(utf8_of(0xFF10 + digit));
    query_candidates(session, false);
    return outcome;
  }
  if (session.language == Language::Mvf && is_main_digit_vk(vk) && digit >= 1 && digit <= 9 &&
      has_no_modifiers(mods) && session.composing.empty() && !session.candidate_focus) {
    session.candidates = case_suffix_rows(session, digit);
    session.selected_index = 0;
    session.display_rows.reset();
    session.candidate_focus = true;
    KeyOutcome outcome;
    outcome.eaten = true;
    return outcome;
  }
  return punctuation_key(session, vk, scan, mods);
}

bool double_space_period_applies(const InputSession& session, std::uint32_t mods) {
  if (!has_no_modifiers(mods) || !session.settings->double_space_period) return false;
  const auto typed = last_two_typed(session);
  if (!typed || typed->second != U' ') return false;
  const char32_t before = typed->first;
  return is_ascii_letter(before) || is_ascii_digit(before) ||
         (before > 0xA9 && before != kNoCodePoint && (is_alphabetic(before) || is_numeric(before)));
}

std::optional<KeyOutcome> double_space_period(InputSession& session, std::uint32_t mods) {
  if (!double_space_period_applies(session, mods)) return std::nullopt;
  const Settings& settings = *session.settings;
  std::string text = ". ";
  if (session.language == Language::Mvf) {
    text = encode_output_text(settings.mongolian_encoding_mode, "\u1803 ");
  } else if (session.language == Language::Zh && settings.zh_punct_chinese) {
    text = "\u3002";
  }
  end_sentence_context(session);
  KeyOutcome outcome = eaten_commit(std::move(text));
  outcome.delete_before = 1;
  return outcome;
}

void after_key_aids(InputSession& session, KeyOutcome& outcome, std::uint32_t vk, std::uint32_t mods) {
  if (outcome.eaten) return;
  if (vk == kVkReturn && has_no_modifiers(mods)) {
    if (session.settings->auto_numbering) session.enter_text = next_list_prefix(session);
    return;
  }
  if (outcome.commit_text || outcome.delete_before != 0 || !is_digit_key(vk, mods)) return;
  if (const auto conversion = symbol_convert(session)) {
    outcome.delete_before = conversion->delete_count;
    outcome.commit_text = utf8_of(conversion->character);
  }
}

std::optional<std::string> next_list_prefix(const InputSession& session) {
  if (!session.word_buffer) return std::nullopt;
  const std::string_view line = *session.word_buffer;
  std::size_t digits = 0;
  while (digits < line.size() && digits < 4 && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0 || digits > 3) return std::nullopt;
  std::string_view rest = line.substr(digits);
  constexpr std::string_view kSeparators[] = {".", "、", "。", "．"};
  for (const std::string_view separator : kSeparators) {
    if (!rest.starts_with(separator)) continue;
    unsigned number = 0;
    std::from_chars(line.data(), line.data() + digits, number);
    if (number > 998) return std::nullopt;
    std::string prefix = std::to_string(number + 1);
    prefix += separator;
    if (rest.substr(separator.size()).starts_with(' ')) prefix += ' ';
    return prefix;
  }
  return std::nullopt;
}

std::optional<SymbolConversion> symbol_convert(const InputSession& session) {
  const Settings& settings = *session.settings;
  const bool zh = session.language == Language::Zh;
  if (zh && settings.symbol_autoconvert) {
    constexpr std::pair<char32_t, char32_t> kAfterDigit[] = {{U'。', U'.'}, {U'，', U','}, {U'：', U':'}, {U'；', U';'}};
    if (const auto typed = last_two_typed(session); typed && is_ascii_digit(typed->first)) {
      for (const auto& [mark, ascii] : kAfterDigit) {
        if (typed->second == mark) return SymbolConversion{1, ascii};
      }
    }
  }
  const bool spaces_digits = settings.auto_space_mixed || (zh && settings.zh_space_digit);
  if (spaces_digits && !session.recent_chars.empty() && is_script_letter(session.recent_chars.back())) {
    return SymbolConversion{0, U' '};
  }
  return std::nullopt;
}

}  // namespace tavn
