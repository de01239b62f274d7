// SPDX-License-Identifier: Apache-2.0
#pragma once
// The event connection of an input session: long polls for the server events of the input
// connection it was paired with at its Hello.
#include <chrono>
#include <optional>

#include "ipc/messages.h"
#include "server/connection.h"

namespace tavn {

// A poll of timeout_ms 0 waits this long; longer ones are cut to the limit.
inline constexpr std::chrono::milliseconds kDefaultPollWait{5000};
inline constexpr std::chrono::milliseconds kPollWaitLimit{30000};

std::chrono::milliseconds poll_wait(std::uint32_t timeout_ms);

// Any request of an event connection after its Hello; none ends the connection.
std::optional<Response> handle_event_request(Connection& connection, const Request& request);

}  // namespace tavn
