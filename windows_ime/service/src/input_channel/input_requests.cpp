// SPDX-License-Identifier: Apache-2.0
#include "input_channel/input_requests.h"

#include <variant>

#include "input_channel/candidate_requests.h"
#include "input_channel/focus_change.h"
#include "input_channel/key_event.h"
#include "input_channel/preserved_keys.h"
#include "input_channel/refresh_requests.h"
#include "session/caret_rect.h"
#include "session/commit_applied.h"
#include "session/panel_requests.h"
#include "session/profile_requests.h"
#include "session/session_requests.h"
#include "session/voice_requests.h"

namespace tavn {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

Response ack() { return Response{response::Ack{}}; }

}  // namespace

std::optional<Response> handle_input_request(InputSession& session, const Request& request) {
  // A host that never confirms a commit must not hold the keys typed after it for good.
  give_up_unconfirmed_commits(session);
  InputSession& s = session;
  return std::visit(
      Overloaded{
          [](const request::Hello&) -> std::optional<Response> { return ack(); },
          [&](const request::KeyEvent& r) -> std::optional<Response> { return handle_key_event(s, r); },
          [&](const request::CaretRect& r) -> std::optional<Response> { return handle_caret_rect(s, r); },
          [&](const request::InputLanguage& r) -> std::optional<Response> { return handle_input_language(s, r); },
          [&](const request::ProfileChanged& r) -> std::optional<Response> { return handle_profile_changed(s, r); },
          [&](const request::RefreshEngine& r) -> std::optional<Response> { return handle_refresh_engine(s, r); },
          [&](const request::RefreshCandidates& r) -> std::optional<Response> {
            return handle_refresh_candidates(s, r);
          },
          [&](const request::ResumeInput& r) -> std::optional<Response> { return handle_resume_input(s, r); },
          [&](const request::ValidateHostKey& r) -> std::optional<Response> { return handle_validate_host_key(s, r); },
          [&](const request::CommitApplied& r) -> std::optional<Response> { return handle_commit_applied(s, r); },
          [&](const request::FocusChanged& r) -> std::optional<Response> { return handle_focus_changed(s, r); },
          [&](const request::CandidateAction& r) -> std::optional<Response> { return handle_candidate_action(s, r); },
          [](const request::Selection&) -> std::optional<Response> { return ack(); },
          [](const request::PollEvent&) -> std::optional<Response> { return refuse_poll_event(); },
          [](const request::Control&) -> std::optional<Response> { return refuse_control(); },
          [&](const request::PreservedKey& r) -> std::optional<Response> { return handle_preserved_key(s, r); },
          [&](const request::OpenEmojiPanel& r) -> std::optional<Response> { return handle_open_emoji_panel(s, r); },
          [&](const request::CancelEmojiPanel& r) -> std::optional<Response> {
            return handle_cancel_emoji_panel(s, r);
          },
          [&](const request::OpenOcrCapture& r) -> std::optional<Response> { return handle_open_ocr_capture(s, r); },
          [&](const request::OpenTranslationPanel& r) -> std::optional<Response> {
            return handle_open_translation_panel(s, r);
          },
          [&](const request::CancelTranslationPanel& r) -> std::optional<Response> {
            return handle_cancel_translation_panel(s, r);
          },
          [&](const request::VoiceCommitApplied& r) -> std::optional<Response> {
            return handle_voice_commit_applied(s, r);
          },
          [&](const request::VoiceSession& r) -> std::optional<Response> { return handle_voice_session(s, r); },
          [&](const request::SetUiMode& r) -> std::optional<Response> { return handle_set_ui_mode(s, r); },
          [](const request::Bye&) -> std::optional<Response> { return std::nullopt; },
      },
      static_cast<const Request::Base&>(request));
}

}  // namespace tavn
