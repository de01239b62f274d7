// SPDX-License-Identifier: Apache-2.0
#pragma once
// The notices a session shows on the HUD: catalog texts in the user's interface language, or a
// text of the system's own (the voice start's errors) as it is.
#include <string>
#include <string_view>

#include "session/input_session.h"

namespace tavn {

// The catalog text of key in the interface language the session's settings name.
std::string session_ui_text(const InputSession& session, std::string_view key);

// The catalog text of key as a notice for 3 s; nothing without a UI host.
void show_session_notice(const InputSession& session, std::string_view key);
void show_session_notice_text(const InputSession& session, std::string text);

}  // namespace tavn
