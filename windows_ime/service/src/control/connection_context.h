#pragma once
// The service-wide parts a control handler reaches through the connection that asked. The engine
// manager's headers and the settings store's cannot share a file, so each handler is split along
// that line and the halves meet through these declarations.
#include <cstdint>

#include "ipc/connection.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// Every connection is built with its session and the session with the context.
inline ServiceContext& connection_context(const Connection& connection) { return *connection.session->context; }

EngineManager& context_engine_manager(ServiceContext& context);

// The version of the client configuration in effect; 0 when none belongs to the API base.
std::uint64_t client_config_version(SettingsStore& store);

}  // namespace tavn
