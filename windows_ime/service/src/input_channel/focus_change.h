// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's report that focus moved: the field's kind, the application's quirk, the text before
// the caret as the session's new context, and the session's place in the event hub and UI host.
#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

// A line of the host text this long without a line break is no line the session mirrors.
inline constexpr std::size_t kUnmirroredLineChars = 60;
inline constexpr std::size_t kMirroredLineHeadChars = 8;

Response handle_focus_changed(InputSession& session, const request::FocusChanged& focus);

// The session's mirror of the text before the caret, from the host's text: its context pieces,
// the current line's head and length, and its tail as the recent text.
void mirror_host_text(InputSession& session, std::string_view text);

}  // namespace tavn
