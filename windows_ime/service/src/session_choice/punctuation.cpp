// SPDX-License-Identifier: Apache-2.0
#include "session_choice/punctuation.h"

#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"
#include "ime_core/zh_prediction/host_text.h"
#include "rules/punctuation_tables.h"
#include "session/commit_records.h"
#include "session/key_utils.h"
#include "session/session_engine.h"
#include "session/session_steps.h"
#include "session_choice/mongolian_context.h"
#include "session_choice/typing_aids.h"
#include "settings/output_encoding.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_fullwidth_letter(char32_t c) { return (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A); }
bool is_script_letter(char32_t c) { return c > 0xA9 && c != kNoCodePoint && is_alphabetic(c); }
bool is_selector(char32_t c) { return (c >= 0x180B && c <= 0x180D) || c == 0x180F; }

template <class Test>
bool all_chars(std::string_view text, Test test) {
  if (text.empty()) return false;
  while (!text.empty()) {
    if (!test(take_code_point(text))) return false;
  }
  return true;
}

std::optional<char32_t> first_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return take_code_point(text);
}

std::optional<char32_t> last_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t start = text.size() - 1;
  while (start > 0 && !is_char_boundary(text, start)) --start;
  std::string_view tail = text.substr(start);
  return take_code_point(tail);
}

// Letters and digits in their full-width forms (U+FF01 onwards mirror ASCII from U+0021).
std::string full_width(std::string_view text) {
  std::string out;
  for (const char c : text) append_utf8(out, static_cast<char32_t>(static_cast<unsigned char>(c)) + 0xFEE0);
  return out;
}

// Takes up to count characters off the end of base; answers how many were beyond it.
std::uint32_t take_back(std::string& base, std::size_t count) {
  while (count > 0 && !base.empty()) {
    std::size_t start = base.size() - 1;
    while (start > 0 && !is_char_boundary(base, start)) --start;
    base.resize(start);
    --count;
  }
  return static_cast<std::uint32_t>(count);
}

KeyOutcome insert_composition_letter(InputSession& session, std::string_view text) {
  if (!session.segments.empty()) session.segments.back().closed = true;
  KeyOutcome outcome;
  if (session.language == Language::Latin) return outcome;
  if (session.composing.empty()) {
    session.space_pending = mongolian_context_ends_in_letter(session);
    clear_segments(session);
  }
  session.composing = session.language_rules->join(session.composing, text);
  session.candidate_focus = false;
  query_candidates(session, false);
  outcome.eaten = true;
  if (auto shown = engine_input_call(session); shown && *shown) outcome.composing = std::move(**shown);
  return outcome;
}

// The character the automatic space looks at. What mvf has committed may already be glyph codes:
// it is read as the Unicode text the glyphs show, a word at a time, since a lone glyph reads back
// with its variation selector.
std::optional<char32_t> char_before_mark(const InputSession& session, std::string_view base) {
  std::string text(base);
  if (text.empty()) {
    if (session.recent_chars.empty()) return std::nullopt;
    for (const char32_t c : session.recent_chars) append_utf8(text, c);
  }
  if (session.language == Language::Mvf) text = menksoft_to_unicode_text(text);
  return last_char(text);
}

KeyOutcome insert_mark(InputSession& session, std::string_view typed) {
  const Settings& settings = *session.settings;
  const LanguageRules& rules = *session.language_rules;
  const Language language = session.language;
  std::string mark(typed);
  if (language == Language::Mvf) save_undo_copy(session);
  if (language == Language::Zh && !settings.zh_punct_chinese) {
    if (const auto ascii = chinese_punct_to_ascii(mark)) mark = *ascii;
  }
  if (language == Language::Zh && settings.zh_fullwidth_ascii &&
      all_chars(mark, [](char32_t c) { return is_ascii_letter(c) || is_ascii_digit(c); })) {
    mark = full_width(mark);
  }
  std::string base;
  if (!session.composing.empty() || !session.segments.empty()) base = commit_composition(session);
  MarkAfter after = rules.punctuation_after(base, mark);
  KeyOutcome outcome;
  outcome.eaten = true;
  outcome.delete_before = take_back(base, after.take_back);
  mark = std::move(after.text);
  if (session.candidate_space && base.empty() && rules.segment_separator() == " " && is_closing_or_trailing_mark(mark)) {
    outcome.delete_before = 1;
  }
  std::optional<char32_t> before = char_before_mark(session, base);
  const std::string_view space = auto_space_between(settings, language, before, first_char(mark)).value_or("");
  std::string commit = mark_commit_text(language, settings.mongolian_encoding_mode, base, space, mark);
  record_digits(session, mark);
  if (language == Language::Zh && all_chars(mark, [](char32_t c) { return is_ascii_letter(c) || is_fullwidth_letter(c); })) {
    end_sentence_context(session);
    push_context_text(session, commit);
  }
  if (settings.pair_complete) {
    if (const auto closing = closing_pair(mark)) {
      commit += *closing;
      outcome.caret_back = static_cast<std::uint32_t>(utf16_length_of_utf8(*closing));
    }
  }
  if (rules.is_sentence_end(mark)) end_sentence_context(session);
  if (language == Language::Mvf) session.fvs_pending = all_chars(mark, is_selector);
  query_candidates(session, false);
  outcome.commit_text = std::move(commit);
  return outcome;
}

}  // namespace

std::optional<KeyOutcome> punctuation_key(InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                          std::uint32_t mods) {
  if (auto text = session_rule_lookup(session, vk, scan, mods)) return insert_text(session, *text);
  return std::nullopt;
}

KeyOutcome insert_text(InputSession& session, std::string_view text) {
  if (session.language_rules->is_composition_char(text)) return insert_composition_letter(session, text);
  return insert_mark(session, text);
}

std::optional<std::string_view> auto_space_between(const Settings& settings, Language language,
                                                   std::optional<char32_t> before, std::optional<char32_t> first) {
  if (!before || !first) return std::nullopt;
  const char32_t b = *before;
  const char32_t f = *first;
  if (f == U' ' || is_white_space(b) || is_white_space(f)) return std::nullopt;
  const bool latin_and_script = (is_ascii_letter(b) && is_script_letter(f)) || (is_script_letter(b) && is_ascii_letter(f));
  const bool digit_and_script = (is_ascii_digit(b) && is_script_letter(f)) || (is_script_letter(b) && is_ascii_digit(f));
  bool spaced = false;
  if (settings.auto_space_mixed) {
    spaced = latin_and_script || digit_and_script;
  } else if (language == Language::Zh) {
    spaced = (latin_and_script && settings.zh_space_latin) || (digit_and_script && settings.zh_space_digit);
  }
  if (!spaced) return std::nullopt;
  return " ";
}

std::string mark_commit_text(Language language, MongolianEncodingMode mode, std::string_view base,
                             std::string_view space, std::string_view mark) {
  std::string added;
  added.reserve(space.size() + mark.size());
  added += space;
  added += mark;
  std::string commit(base);
  commit += language == Language::Mvf ? encode_output_text(mode, added) : added;
  return commit;
}

}  // namespace tavn
