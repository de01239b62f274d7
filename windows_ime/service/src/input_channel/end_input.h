#pragma once
// Ending the current input for a mode switch (the latin switch, tool shortcuts): what is composed
// or held back is committed as typed, or thrown away, and the session starts over on its engine.
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// discard false commits the composition as typed (or, with keys held back, the text their copy
// renders); discard true drops it and shows the next-word rows. The outcome is not stamped.
KeyOutcome end_input(InputSession& session, bool discard);

// Binds the session to its language's engine again; nothing for a session outside a service
// context with an engine manager.
void rebind_session_engine(InputSession& session);

}  // namespace tavn
