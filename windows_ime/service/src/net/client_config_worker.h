#pragma once
// "tavn-client-config": the client configuration applied to the engines in the background.
#include <memory>

#include "engine_mgr/thread_starter.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// Applies the client configuration cached for the current API base to the loaded engines; there
// is no fetch from the API base yet, so the cached one is all there is.
void apply_client_config(SettingsStore& store, EngineManager& manager);

// Starts "tavn-client-config" on apply_client_config; a thread the system refuses is skipped and
// releases both.
void start_client_config_worker(std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                                const ThreadStarter& start_thread = service_thread_starter());

}  // namespace tavn
