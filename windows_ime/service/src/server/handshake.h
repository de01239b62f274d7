// SPDX-License-Identifier: Apache-2.0
#pragma once
// The first request of every connection: a Hello that names the protocol version and the role,
// refused (the connection may try again) or accepted for the rest of the connection.
#include <optional>
#include <string_view>

#include "ipc/messages.h"
#include "server/connection.h"

namespace tavn {

inline constexpr std::string_view kFirstFrameNotHello = "首帧不是 Hello，断开";

// The answer to a request before an accepted Hello: a HelloAck for a Hello, none for anything else.
std::optional<Response> handle_handshake(Connection& connection, const Request& request);

// "Input", "Event", "Control", as log lines show the roles.
std::string_view role_log_name(SessionRole role);

}  // namespace tavn
