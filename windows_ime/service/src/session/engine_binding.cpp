#include "session/engine_binding.h"

#include "engine_mgr/session_engine.h"

namespace tavn {

EngineManager* engine_manager_of(const ServiceContext& context) {
  return context.engines ? context.engines->manager.get() : nullptr;
}

void rebind_session_engine(InputSession& session) {
  if (session.context && session.context->engines && session.context->engines->manager) {
    bind_session_engine(*session.context->engines, session);
  }
}

}  // namespace tavn
