#pragma once
// Binding a session to its language's engine again, in a header that files using the settings
// store's headers can include: the engine manager's headers cannot share a file with those.
#include "session/input_session.h"

namespace tavn {

class EngineManager;

// The service's engine manager; none outside a service context that has one.
EngineManager* engine_manager_of(const ServiceContext& context);

// Nothing for a session outside a service context with an engine manager.
void rebind_session_engine(InputSession& session);

}  // namespace tavn
