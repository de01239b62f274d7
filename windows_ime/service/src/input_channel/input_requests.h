// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one entry through which an input channel reaches its session: every request variant to the
// part that handles it, and the answer the text input processor gets back.
#include <optional>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

// No answer only for Bye: the connection answers that itself and ends.
std::optional<Response> handle_input_request(InputSession& session, const Request& request);

}  // namespace tavn
