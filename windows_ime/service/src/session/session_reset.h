// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reset of a session's composition (defined with the rest of the session's life in
// session_life.cpp), in a header of its own that files using the engine's headers can include:
// the settings store's headers cannot share a file with those.
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// Commits what is composed and resets the composition; the pending learning stays.
KeyOutcome init_session_state(InputSession& session);
// Resets the composition part only.
void reset_composition(InputSession& session);

}  // namespace tavn
