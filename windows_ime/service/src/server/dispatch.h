// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a connection does with each request its loop decoded: the handshake first, then by the
// role the Hello gave, after bringing the session up to date with the settings.
#include <cstdint>
#include <optional>

#include "ipc/messages.h"
#include "server/connection.h"

namespace tavn {

// The answer to the request; none ends the connection (the loop answers Ack first). The
// connection's session must exist.
std::optional<Response> dispatch_request(Connection& connection, const Request& request);

}  // namespace tavn
