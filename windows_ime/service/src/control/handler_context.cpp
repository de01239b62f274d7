// SPDX-License-Identifier: Apache-2.0
#include "control/handler_context.h"

#include "session/input_session.h"
#include "session/session_engine.h"

namespace tavn {

EngineManager& context_engine_manager(ServiceContext& context) { return *context.engines->manager; }

}  // namespace tavn
