// SPDX-License-Identifier: Apache-2.0
#pragma once
// The session's mirror of what the user types into the application, which the typing aids read:
// what an answer commits and deletes, and the keys that reach the application themselves.
#include <cstdint>

#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

void update_typing_mirror(InputSession& session, const KeyOutcome& outcome, std::uint32_t vk, std::uint32_t scan,
                          std::uint32_t mods);

}  // namespace tavn
