// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service-wide parts a control handler reaches through the service context. The engine
// manager's headers and the settings store's cannot share a file, so each handler is split along
// that line and the halves meet through these declarations.
#include <cstdint>

namespace tavn {

class EngineManager;
class SettingsStore;
struct ServiceContext;

EngineManager& context_engine_manager(ServiceContext& context);

// The version of the client configuration in effect; 0 when none belongs to the API base.
std::uint64_t client_config_version(SettingsStore& store);

}  // namespace tavn
