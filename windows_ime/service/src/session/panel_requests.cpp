// SPDX-License-Identifier: Apache-2.0
#include "session/panel_requests.h"

#include <memory>
#include <string>
#include <utility>

#include "net/api_agent.h"
#include "ocr/session_capture.h"
#include "session/panel_feeds.h"
#include "session/session_notice.h"
#include "shared_state/popup.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "text_catalog/ui_strings.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

// A panel may open for the capture when the host names a capture and a window, the field is no
// password field, and the hub takes the capture as the session's event target. A refused request
// leaves the old target.
bool accept_capture_target(InputSession& session, std::uint64_t capture, std::uint64_t host_window) {
  if (capture == 0 || host_window == 0 || session.in_password_field) return false;
  return session.context && session.context->hub && session.context->hub->set_event_target(session.connection_id, capture);
}

response::Error bad_target(std::string message) { return {kBadTargetCode, std::move(message)}; }

void post_translation_cancel(InputSession& session, std::uint64_t capture) {
  if (session.context && session.context->hub) {
    (void)session.context->hub->post_session_event(session.connection_id, server_event::TranslationPanelCancel{capture});
  }
}

// The language a capture is recognised in: the session's, English for latin.
std::string_view ocr_language_code(Language language) {
  switch (language) {
    case Language::Mvf:
    case Language::MnCyrl:
    case Language::Zh: return language_code(language);
    default: return "en";
  }
}

void start_session_ocr_capture(InputSession& session, std::uint64_t capture, std::uint64_t host_window) {
  ServiceContext& context = *session.context;
  const Settings& settings = *session.settings;
  OcrRequestContext request{settings.api_base_url, std::nullopt, nullptr};
  if (context.settings) {
    request.token = signed_in_account(*context.settings);
    request.agent = api_agent(*context.settings);
  }
  const OcrSessionTarget target{session.connection_id, host_window, context.hub, context.ui, settings.ui_language};
  std::shared_ptr<ScreenOcr> ocr = context.screen_ocr ? context.screen_ocr : headless_screen_ocr();
  const std::string code(ocr_language_code(session.language));
  const bool started = start_named_thread(std::string(kInputOcrThread), [ocr, request, code, capture, target] {
    ocr_session_capture(*ocr, request, code, capture, target);
  });
  if (!started) post_translation_cancel(session, capture);
}

}  // namespace

Response handle_open_emoji_panel(InputSession& session, const request::OpenEmojiPanel& request) {
  if (!accept_capture_target(session, request.capture, request.host_window)) {
    return bad_target(std::string(kBadEmojiTarget));
  }
  load_session_languages(session, ui_command::OpenEmojiPanel{request.capture, request.host_window});
  return response::Ack{};
}

Response handle_cancel_emoji_panel(InputSession& session, const request::CancelEmojiPanel& request) {
  load_session_languages(session, ui_command::CancelEmojiPanel{request.capture});
  return response::Ack{};
}

Response handle_open_translation_panel(InputSession& session, const request::OpenTranslationPanel& request) {
  if (!accept_capture_target(session, request.capture, request.host_window)) {
    return bad_target(std::string(kBadTranslationTarget));
  }
  load_session_languages(session, ui_command::OpenTranslationPanel{request.capture, request.host_window,
                                                                    request.selected_text, request.replace_selection});
  return response::Ack{};
}

Response handle_cancel_translation_panel(InputSession& session, const request::CancelTranslationPanel& request) {
  post_translation_cancel(session, request.capture);
  load_session_languages(session, ui_command::CancelTranslationPanel{request.capture});
  return response::Ack{};
}

Response handle_open_ocr_capture(InputSession& session, const request::OpenOcrCapture& request) {
  if (!accept_capture_target(session, request.capture, request.host_window)) {
    return bad_target(session_ui_text(session, "msg.tr.no_target"));
  }
  if (!session.settings->ai_enabled) {
    show_session_notice(session, "msg.ai_disabled");
    post_translation_cancel(session, request.capture);
  } else {
    start_session_ocr_capture(session, request.capture, request.host_window);
  }
  return response::Ack{};
}

void show_no_target_notice(const ServiceContext& context) {
  if (!context.ui) return;
  const UiLanguage language = context.settings ? current_settings(*context.settings)->ui_language : UiLanguage::System;
  show_timed_notice(context.ui, localized_text(ui_string_tables(language), "msg.tr.no_target"));
}

}  // namespace tavn
