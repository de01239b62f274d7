// SPDX-License-Identifier: Apache-2.0
#include "input_channel/preserved_keys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "input_channel/answer_batch.h"
#include "input_channel/end_input.h"
#include "session/commit_tokens.h"
#include "session/mode_toggles.h"
#include "session/panel_feeds.h"
#include "session/panel_requests.h"
#include "session/session_log.h"
#include "session/toolbar_feed.h"
#include "session/voice_requests.h"
#include "shortcut/shortcut.h"

namespace tavn {
namespace {

// The tool's number: its place in the shortcut list.
std::uint8_t tool_number(std::string_view id) {
  const auto* place = std::find(kShortcutActions.begin(), kShortcutActions.end(), id);
  return static_cast<std::uint8_t>(place - kShortcutActions.begin());
}

void become_event_owner(InputSession& session) {
  if (session.context && session.context->hub) session.context->hub->activate_event_session(session.connection_id);
}

// What a key that ended the input answers: its outcome, stamped once the candidate window is
// gone, after what the held keys it resolved answer. eaten: the key's own answer says it was eaten
// and which input mode it asks for.
Response ended_input_answer(InputSession& session, EndedInput ended, bool eaten = false,
                            std::optional<bool> requested_native_mode = {}) {
  clear_session_candidate_window(session);
  Response answer = stamp_commit_token(session, std::move(ended.outcome));
  if (auto* key = std::get_if<response::KeyResponse>(&answer); key && eaten) {
    key->eaten = true;
    key->requested_native_mode = requested_native_mode;
  }
  if (ended.resolved.empty()) return answer;
  std::vector<Response> answers = std::move(ended.resolved);
  append_answer(answers, std::move(answer));
  return one_or_batch(std::move(answers));
}

// The tools that end the input as typed and then run: the event owner first, so that what they
// produce reaches this session.
Response run_tool(InputSession& session, std::string_view id) {
  become_event_owner(session);
  EndedInput ended = end_input(session, false);
  const std::uint8_t tool = tool_number(id);
  if (id != "emoji") feed_toolbar_action(session, tool);
  if (id == "voice") start_voice_from_click(session);
  toggle_mode_setting(session, tool);  // only the three mode tools have a setting
  return ended_input_answer(session, std::move(ended), true);
}

// Speech must not go into a password field, nor start while one of the session's own runs.
bool voice_start_refused(InputSession& session) {
  if (session.in_password_field || session.voice_flags[kVoiceByShortcut]) return true;
  return session.voice_flags[kVoiceByClick] && session.context && session.context->voice &&
         voice_is_recording(*session.context->voice);
}

Response start_voice_click(InputSession& session) {
  if (voice_start_refused(session)) return response::KeyResponse{};
  become_event_owner(session);
  EndedInput ended = end_input(session, false);
  start_voice_from_click(session);
  session.voice_flags[kVoiceByClick] = session.voice_flags[kVoiceByShortcut];
  session.voice_flags[kVoiceByShortcut] = false;
  return ended_input_answer(session, std::move(ended));
}

void open_translation_window(InputSession& session, std::uint8_t mode) {
  load_session_languages(session, ui_command::OpenTranslationWindow{.mode = mode});
}

}  // namespace

Response switch_input_mode(InputSession& session) {
  become_event_owner(session);
  const bool discard = session.profile_native_mode && !session.settings->latin_switch_commits_composing;
  EndedInput ended = end_input(session, discard);
  feed_toolbar_action(session, kToolbarToggleLang);
  return ended_input_answer(session, std::move(ended), true, !session.profile_native_mode);
}

Response handle_preserved_key(InputSession& session, const request::PreservedKey& request) {
  const std::string_view id = request.id;
  if (id == "toggle_lang") return switch_input_mode(session);
  if (id == "voice" && session.in_password_field) return response::KeyResponse{};
  if (id == "emoji" || id == "clipboard" || id == "voice" || id == "zh_trad" || id == "fullwidth" || id == "punct" ||
      id == "phrases") {
    return run_tool(session, id);
  }
  if (id == "voice_click_start") return start_voice_click(session);
  if (id == "translate" || id == "ai") {
    open_translation_window(session, id == "ai" ? kAiWritingMode : kTranslationMode);
  } else if (id == "ocr") {
    if (session.context) show_no_target_notice(*session.context);
  } else if (id == "voice_click_stop" || id == "voice_end") {
    stop_session_voice(session);
  } else if (id == "voice_click_cancel" || id == "voice_click_escape") {
    cancel_session_voice(session, id == "voice_click_escape");
  } else {
    session_warn(session, std::string(kUnknownPreservedKey) + request.id);
  }
  return response::KeyResponse{};
}

}  // namespace tavn
