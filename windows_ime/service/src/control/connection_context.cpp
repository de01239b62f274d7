#include "control/connection_context.h"

#include "engine_mgr/session_engine.h"

namespace tavn {

EngineManager& context_engine_manager(ServiceContext& context) { return *context.engines->manager; }

}  // namespace tavn
