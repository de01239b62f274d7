// SPDX-License-Identifier: Apache-2.0
#include "server_action.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "utf16_text.h"

namespace tavn::tip {

namespace {

using Reader = bool (*)(const json::Value& event, ServerAction& action);

bool required_u64(const json::Value& event, const char* name, std::uint64_t& out) { return event.GetU64(name, out); }

bool required_nonzero(const json::Value& event, const char* name, std::uint64_t& out) {
  return event.GetU64(name, out) && out != 0;
}

bool required_text(const json::Value& event, const char* name, std::u16string& out, bool nonempty = false) {
  std::string text;
  if (!event.GetString(name, text) || (nonempty && text.empty())) return false;
  out = toWide(text);
  return true;
}

void optional_text(const json::Value& event, const char* name, std::u16string& out) {
  std::string text;
  if (event.GetString(name, text)) out = toWide(text);
}

std::int32_t number(const json::Value& event, const char* name) {
  return json::saturate_to_i32(event.GetNumber(name, 0));
}

bool engine_ready(const json::Value& e, ServerAction& a) {
  return required_text(e, "lang", a.text) && required_u64(e, "generation", a.generation);
}
bool input_ready(const json::Value& e, ServerAction& a) { return required_u64(e, "generation", a.generation); }
bool candidates_ready(const json::Value& e, ServerAction& a) {
  return required_u64(e, "generation", a.generation) && required_u64(e, "revision", a.revision);
}
bool voice_revision(const json::Value& e, ServerAction& a) {
  if (!required_u64(e, "capture", a.capture) || !required_u64(e, "revision", a.revision) ||
      !required_text(e, "text", a.text)) {
    return false;
  }
  a.finished = e.GetBool("finished", false);
  return true;
}
bool emoji_commit(const json::Value& e, ServerAction& a) {
  if (!required_nonzero(e, "capture", a.capture) || !required_text(e, "text", a.text, true)) return false;
  a.caret_back = std::max(0, number(e, "caret_back"));
  return true;
}
bool panel_cancel(const json::Value& e, ServerAction& a) { return required_nonzero(e, "capture", a.capture); }
bool translation_commit(const json::Value& e, ServerAction& a) {
  return required_nonzero(e, "capture", a.capture) && required_text(e, "text", a.text, true);
}
bool commit(const json::Value& e, ServerAction& a) {
  a.delete_before = number(e, "delete_before");
  optional_text(e, "text", a.text);
  return true;
}
bool no_members(const json::Value&, ServerAction&) { return true; }
bool open_url(const json::Value& e, ServerAction& a) {
  optional_text(e, "url", a.text);
  return true;
}
bool notice(const json::Value& e, ServerAction& a) {
  optional_text(e, "message", a.text);
  return true;
}
bool candidate_click(const json::Value& e, ServerAction& a) {
  if (!required_u64(e, "candidate_revision", a.candidate_revision)) return false;
  a.index = number(e, "index");
  return true;
}
bool candidate_page(const json::Value& e, ServerAction& a) {
  if (!required_u64(e, "candidate_revision", a.candidate_revision)) return false;
  a.delta = number(e, "delta");
  return true;
}
bool candidate_expand(const json::Value& e, ServerAction& a) {
  return required_u64(e, "candidate_revision", a.candidate_revision);
}
bool invoke_action(const json::Value& e, ServerAction& a) { return e.GetString("id", a.id) && !a.id.empty(); }
bool invoke_input_tool(const json::Value& e, ServerAction& a) {
  return required_nonzero(e, "host_window", a.host_window) && invoke_action(e, a);
}
bool activate_lang(const json::Value& e, ServerAction& a) {
  optional_text(e, "lang", a.text);
  return true;
}
bool preserved_keys(const json::Value& e, ServerAction& a) {
  if (const json::ValuePtr keys = e.Member("keys")) a.keys = read_preserved_keys(*keys);
  return true;
}

struct EventRule {
  ServerActionKind kind;
  Reader read;
};

const std::unordered_map<std::string_view, EventRule>& event_rules() {
  using K = ServerActionKind;
  static const std::unordered_map<std::string_view, EventRule> rules{
      {"EngineReady", {K::EngineReady, engine_ready}},
      {"InputReady", {K::InputReady, input_ready}},
      {"CandidatesReady", {K::CandidatesReady, candidates_ready}},
      {"VoiceRevision", {K::VoiceRevision, voice_revision}},
      {"EmojiPanelCommit", {K::EmojiPanelCommit, emoji_commit}},
      {"EmojiPanelCancel", {K::EmojiPanelCancel, panel_cancel}},
      {"TranslationPanelCommit", {K::TranslationPanelCommit, translation_commit}},
      {"TranslationPanelCancel", {K::TranslationPanelCancel, panel_cancel}},
      {"Commit", {K::Commit, commit}},
      {"RequestSelection", {K::RequestSelection, no_members}},
      {"OpenUrl", {K::OpenUrl, open_url}},
      {"Notice", {K::Notice, notice}},
      {"CandidateClick", {K::CandidateClick, candidate_click}},
      {"CandidatePage", {K::CandidatePage, candidate_page}},
      {"CandidateExpand", {K::CandidateExpand, candidate_expand}},
      {"CandidateUnlearn", {K::CandidateUnlearn, candidate_click}},
      {"InvokeAction", {K::InvokeAction, invoke_action}},
      {"InvokeInputTool", {K::InvokeAction, invoke_input_tool}},
      {"ActivateLang", {K::ActivateLang, activate_lang}},
      {"PreservedKeys", {K::PreservedKeys, preserved_keys}},
  };
  return rules;
}

}  // namespace

bool read_server_event(const json::Value& reply, std::uint64_t epoch, std::optional<ServerAction>& action) {
  action.reset();
  const json::ValuePtr event = reply.Member("event");
  std::string tag;
  if (!event || !event->GetString("e", tag)) return true;
  const auto rule = event_rules().find(tag);
  if (rule == event_rules().end()) return true;
  ServerAction read;
  read.epoch = epoch;
  read.kind = rule->second.kind;
  if (!rule->second.read(*event, read)) return false;
  action = std::move(read);
  return true;
}

}  // namespace tavn::tip
