// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keys that arrive while a candidate page, a commit confirmation or the engine is awaited: held
// back with a copy of the session instead of waiting, answered on that copy, and replayed on the
// session once what they waited for is there.
#include <cstdint>
#include <optional>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

// The answer for a key while something is awaited; none when the key can take the normal path.
// forced_eaten: the request handler eats the key whatever happens (its release included).
std::optional<Response> key_handler_char(InputSession& session, const request::KeyEvent& key, bool forced_eaten);

// The current state, then the held keys applied in order (those that must still wait are held
// again). skip_token names a held commit that is not to be replayed.
Response replay_pending_input(InputSession& session, std::optional<std::uint64_t> skip_token = std::nullopt);

// Once the engine is announced ready: the held keys replayed on it, or, while it still loads,
// what a newly adopted Chinese input shows; none when there is nothing to answer.
std::optional<Response> resume_pending_input(InputSession& session);

}  // namespace tavn
