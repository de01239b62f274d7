// SPDX-License-Identifier: Apache-2.0
#include "session/key_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "ime_core/base/utf8.h"
#include "keymap/key_codes.h"
#include "keymap/layout_rules.h"
#include "session/session_steps.h"

namespace tavn {
namespace {

bool is_punct_trigger(char32_t c) {
  return c == U'\t' || c == U'!' || c == U'"' || c == U'%' || c == U'&' || c == U'\'';
}

bool space_selects(const InputSession& session) {
  switch (session.settings->space_select_mode) {
    case SpaceSelectMode::On: return true;
    case SpaceSelectMode::Off: return false;
    case SpaceSelectMode::Auto: break;
  }
  return session.language_rules->space_commits_by_default();
}

bool joins_without_apostrophe(const SessionSegment& segment) { return segment.kind == 4 || segment.kind == 5; }

}  // namespace

std::optional<std::string> session_rule_lookup(const InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                               std::uint32_t mods) {
  if (!session.rule_tables) return std::nullopt;
  if (auto text = layout_rule(*session.rule_tables, vk, scan, mods)) return std::string(*text);
  return mirror_rule(*session.rule_tables, vk, scan, mods);
}

bool session_push_codepoint(const InputSession& session, char32_t code_point) {
  if (std::any_of(session.candidates.begin(), session.candidates.end(),
                  [](const SessionRow& row) { return row.kind == SessionRowKind::InlineCalc; })) {
    return true;
  }
  if (session.recent_text.empty()) return false;
  std::string text = session.recent_text;
  append_utf8(text, code_point);
  return inline_calc_yields(text);
}

bool session_key_is_commit_trigger(const InputSession& session, char32_t c, std::uint32_t mods) {
  if (!session.candidates_pending || !session.native_page_state || session.chinese_page) return false;
  if (!has_no_modifiers(mods)) return false;
  if ((c >= U'1' && c <= U'9') || (c >= U'a' && c <= U'i')) return true;
  if (session.selection_key_mode) {
    return c == U'\r' || c == U' ' || c == U'(' || is_punct_trigger(c);
  }
  if (c == U'(') return true;
  if (is_punct_trigger(c)) return !session.composing.empty();
  if (c == U' ') return space_selects(session);
  return false;
}

std::string collect_text_segments(std::span<const SessionSegment> segments) {
  std::string text;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0 && !joins_without_apostrophe(segments[i - 1]) && !joins_without_apostrophe(segments[i])) text += '\'';
    text += segments[i].text;
  }
  return text;
}

std::string format_control_message(Language language, std::string_view error) {
  return fmt::format(fmt::runtime(kRemoveLexiconFailed), language_code(language), error);
}

std::vector<Language> list_language_codes(const std::filesystem::path& directory,
                                          std::span<const Language> languages) {
  std::vector<Language> found;
  for (Language language : languages) {
    std::error_code error;
    const auto status =
        std::filesystem::symlink_status(directory / (std::string(language_code(language)) + ".imp"), error);
    if (!error && std::filesystem::is_regular_file(status)) found.push_back(language);
  }
  return found;
}

std::string_view role_name(SessionRole role) {
  switch (role) {
    case SessionRole::Input: return "Input";
    case SessionRole::Event: return "Event";
    case SessionRole::Control: return "Control";
  }
  return "Input";
}

}  // namespace tavn
