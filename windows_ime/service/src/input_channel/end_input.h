// SPDX-License-Identifier: Apache-2.0
#pragma once
// Ending the current input for a mode switch (the latin switch, tool shortcuts): what is composed
// or held back is committed as typed, or thrown away, and the session starts over on its engine.
// Keys held back while their candidates were pending are first resolved as the user meant them.
#include <vector>

#include "ipc/messages.h"
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

struct EndedInput {
  // The held keys replayed on the page they waited for, stamped, in order: sent before the end.
  std::vector<Response> resolved;
  // The end itself, not stamped.
  KeyOutcome outcome;
};

// A held key that selects or navigates the candidates is replayed on their page once it comes
// (within the session's held_page_wait), so that a pick commits the row it meant. Then discard
// false commits the composition as typed (or, with keys still held back, the text the held copy
// typed and shows, a pick it could not make in its composition as typed); discard true drops what
// is composed and shows the next-word rows, keeping only text already typed. Never nothing for a
// held pick.
EndedInput end_input(InputSession& session, bool discard);

// Binds the session to its language's engine again; nothing for a session outside a service
// context with an engine manager.
void rebind_session_engine(InputSession& session);

}  // namespace tavn
