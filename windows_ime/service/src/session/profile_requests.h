// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's language profile and the input language setting as the input channel sees them:
// which language a session types in, and what the status bar shows for it.
#include <string_view>

#include "ipc/messages.h"
#include "language/language.h"
#include "session/input_session.h"

namespace tavn {

// The language a session types in for a profile code: zh, mvf and mn_cyrl as named, anything else
// latin.
Language profile_language_of(std::string_view code);

Response handle_profile_changed(InputSession& session, const request::ProfileChanged& profile);
Response handle_input_language(InputSession& session, const request::InputLanguage& request);

}  // namespace tavn
