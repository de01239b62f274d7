// SPDX-License-Identifier: Apache-2.0
#include "session/session_notice.h"

#include <utility>

#include "shared_state/popup.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

std::string session_ui_text(const InputSession& session, std::string_view key) {
  return localized_text(ui_string_tables(session.settings->ui_language), key);
}

void show_session_notice(const InputSession& session, std::string_view key) {
  show_session_notice_text(session, session_ui_text(session, key));
}

void show_session_notice_text(const InputSession& session, std::string text) {
  if (!session.context || !session.context->ui) return;
  show_timed_notice(session.context->ui, std::move(text));
}

}  // namespace tavn
