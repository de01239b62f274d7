// SPDX-License-Identifier: Apache-2.0
#include "input_channel/key_tests.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/host_text.h"
#include "input_channel/shift_tap.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"
#include "keymap/layout_rules.h"
#include "session/key_utils.h"
#include "session/outcome_builder.h"
#include "session/recent_text.h"
#include "session/session_trial.h"
#include "session_choice/composition_key.h"
#include "session_choice/typing_aids.h"

namespace tavn {
namespace {

bool has_layout_rule(const InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  return session.rule_tables && layout_rule(*session.rule_tables, vk, scan, mods).has_value();
}

bool has_calc_row(const InputSession& session) {
  return std::any_of(session.candidates.begin(), session.candidates.end(),
                     [](const SessionRow& row) { return row.kind == SessionRowKind::InlineCalc; });
}

// Keys the table decides for itself; none sends the key to the generic test.
std::optional<bool> table_answer(InputSession& session, std::uint32_t vk, std::uint32_t mods) {
  const bool no_mods = has_no_modifiers(mods);
  const bool rows = !session.candidates.empty();
  const bool focus = session.candidate_focus;
  const bool zh = session.language == Language::Zh;
  const Settings& settings = *session.settings;
  switch (vk) {
    case kVkBack: return session.undo_mark && no_mods;
    case kVkTab: return rows;
    case kVkReturn:
      if (focus && rows) return true;
      return no_mods && settings.auto_numbering && next_list_prefix(session).has_value();
    case kVkEscape: return session.expanded || focus;
    case kVkSpace:
      if (zh && settings.zh_fullwidth_ascii) return true;
      if (rows && (focus || space_selects_candidate(session))) return true;
      return double_space_period_applies(session, mods);
    case kVkPageUp:
    case kVkPageDown: return rows && (focus || session.chinese_page != nullptr);
    case kVkLeft:
    case kVkUp:
    case kVkRight: return no_mods && rows && focus;
    case kVkDown: return no_mods && rows && (focus || has_calc_row(session));
    case kVkEnd:
    case kVkHome:
    case kVkDelete: return false;
    case kVkEquals:
    case kVkMinus:
      if (no_mods && rows && focus) return true;
      return std::nullopt;
    case kVkSlash:
      if (zh && settings.zh_slash_comma && settings.zh_punct_chinese && (mods & kModShift) == 0) return true;
      return std::nullopt;
    default: break;
  }
  if (is_modifier_key(vk)) return false;
  if (vk >= kVkDigit0 + 1 && vk <= kVkDigit0 + 9 && no_mods && session.language == Language::Mvf) return true;
  return std::nullopt;
}

bool generic_answer(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  if (key_belongs_to_app(session, vk, scan, mods)) return false;
  if (is_main_digit_vk(vk) || is_numpad_digit_vk(vk)) {
    const std::uint32_t digit = is_main_digit_vk(vk) ? vk - kVkDigit0 : vk - kVkNumpad0;
    if (std::holds_alternative<DigitSelect>(digit_selection(session, digit, mods))) return true;
    if (session.language == Language::Zh && session.settings->zh_fullwidth_ascii) return true;
    if (symbol_convert(session).has_value()) return true;
  }
  if (session_rule_lookup(session, vk, scan, mods).has_value()) return true;
  const std::optional<char32_t> typed = us_layout_char(vk, scan, mods);
  return typed.has_value() && session_push_codepoint(session, *typed);
}

}  // namespace

bool would_eat_key(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  if (session.password_copy || session.language == Language::Latin) return false;
  const bool picker = !session.candidates.empty() && session.candidates.front().kind == SessionRowKind::CaseSuffix;
  if (session.association || picker || !session.composing.empty() || !session.segments.empty()) return true;
  if (auto decided = table_answer(session, vk, mods)) return *decided;
  return generic_answer(session, vk, scan, mods);
}

KeyOutcome enter_release_commit(InputSession& session, std::uint32_t vk) {
  if (vk != kVkReturn || session.password_copy || session.language == Language::Latin) return {};
  std::optional<std::string> text = std::exchange(session.enter_text, std::nullopt);
  if (!text) return {};
  for (std::string_view rest = *text; !rest.empty();) push_recent_char(session, next_code_point(rest));
  session.undo_mark = true;
  session.undo_mark_length = utf16_length_of_utf8(*text);
  KeyOutcome outcome = eaten_outcome();
  outcome.commit_text = std::move(text);
  final_commit_check(session, outcome);
  return outcome;
}

bool would_eat_release(InputSession& session, std::uint32_t vk) {
  return on_trial_copy(session, [vk](InputSession& copy) { return enter_release_commit(copy, vk).eaten; });
}

bool ctrl_period_toggles_punct(const InputSession& session, std::uint32_t vk, std::uint32_t mods) {
  return vk == kVkPeriod && (mods & kModifierMask) == kModCtrl && session.language == Language::Zh &&
         !session.in_password_field && session.settings->zh_punct_ctrl_period;
}

bool key_belongs_to_app(const InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  if (is_modifier_key(vk)) return false;
  if ((mods & (kModCtrl | kModAlt)) == kModCtrl || (mods & kModWin) != 0) return true;
  if ((mods & kModAlt) == 0) return false;
  return !has_layout_rule(session, vk, scan, mods);
}

std::optional<Language> parse_engine_language(std::string_view code) {
  if (code == "zh") return Language::Zh;
  if (code == "mvf") return Language::Mvf;
  if (code == "mn_cyrl") return Language::MnCyrl;
  if (code == "latin") return Language::Latin;
  return std::nullopt;
}

}  // namespace tavn
