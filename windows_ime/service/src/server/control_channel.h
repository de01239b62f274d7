// SPDX-License-Identifier: Apache-2.0
#pragma once
// A control connection (the settings program, the updater): control actions through their
// handlers, the input language read or set, and the end of the connection on Bye.
#include <optional>

#include "ipc/messages.h"
#include "server/connection.h"

namespace tavn {

// Any request of a control connection after its Hello; none ends the connection.
std::optional<Response> handle_control_request(Connection& connection, const Request& request);

}  // namespace tavn
