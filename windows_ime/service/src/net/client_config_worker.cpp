#include "net/client_config_worker.h"

#include <utility>

#include "net/client_candidate_config.h"
#include "store/settings_store.h"

namespace tavn {

void apply_client_config(SettingsStore& store, EngineManager& manager) {
  apply_client_candidate_config(manager, *current_client_config(store));
}

void start_client_config_worker(std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                                const ThreadStarter& start_thread) {
  (void)start_thread("tavn-client-config", [store = std::move(store), manager = std::move(manager)] {
    apply_client_config(*store, *manager);
  });
}

}  // namespace tavn
