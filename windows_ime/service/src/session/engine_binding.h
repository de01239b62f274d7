// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine manager as the key handlers reach it through the session's service context. Each
// does nothing for a session outside a context with an engine manager.
#include <memory>

#include "session/input_session.h"

namespace tavn {

class EngineManager;

// The service's engine manager; none outside a service context that has one.
EngineManager* engine_manager_of(const ServiceContext& context);

void rebind_session_engine(InputSession& session);
// Starts the load of the session's language, or announces it when it is loaded.
void ensure_session_engine(InputSession& session);
// Whether the manager has a slot for the session's language (loading, loaded or failed).
bool session_engine_has_slot(InputSession& session);
// The session's language engine once its load succeeded; none while loading, failed or latin.
std::shared_ptr<NativeEngine> session_engine_if_loaded(InputSession& session);

// zh: the loaded Chinese input is taken by the session and by the copy its held keys work on;
// true when either took it.
bool adopt_chinese_engine(InputSession& session);

}  // namespace tavn
