// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input channel's small requests: whether a key handed back to the host is still awaited,
// who draws the candidates, and the requests an input channel refuses.
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::string_view kPollRefused = "输入通道不接受事件轮询";
inline constexpr std::string_view kControlRefused = "输入通道不接受控制面请求";

// Whether the session is the event hub's current owner, whose event channel the events reach.
bool owns_session_events(const InputSession& session);

Response handle_validate_host_key(const InputSession& session, const request::ValidateHostKey& validate);
Response handle_set_ui_mode(InputSession& session, const request::SetUiMode& mode);
Response refuse_poll_event();
Response refuse_control();

}  // namespace tavn
