#pragma once
// A control connection (the settings program, the updater): control actions through their
// handlers, the input language read or set, and the end of the connection on Bye.
#include <optional>

#include "server/connection.h"
#include "ipc/messages.h"

namespace tavn {

// Any request of a control connection after its Hello; none ends the connection.
std::optional<Response> handle_control_request(Connection& connection, const Request& request);

}  // namespace tavn
