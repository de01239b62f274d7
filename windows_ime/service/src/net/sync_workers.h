#pragma once
// The cloud sync workers: "tavn-sync", the sync loop, and "tavn-sync-ws", its notification
// channel. Both sleep on the sync handle's wake word and end once its stop flag is set. They do no
// network work: neither the sync steps nor the channel exist yet, so nothing is sent signed in or
// not.
#include <chrono>
#include <filesystem>
#include <memory>

#include "engine_mgr/thread_starter.h"
#include "net/sync_handle.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// How long a worker sleeps when nothing wakes it before it looks at the account again.
inline constexpr std::chrono::seconds kSyncIdleWait{60};

// The body of "tavn-sync"; returns when the handle's stop flag is set.
void run_sync_worker(const std::filesystem::path& sync_state, std::shared_ptr<SyncHandle> handle,
                     std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                     std::chrono::nanoseconds idle_wait = kSyncIdleWait);

// The body of "tavn-sync-ws"; returns when the handle's stop flag is set.
void connect_sync_notifications(std::shared_ptr<SyncHandle> handle, std::shared_ptr<SettingsStore> store,
                                std::chrono::nanoseconds idle_wait = kSyncIdleWait);

// A handle for this device (device.id of the store's data folder) with both workers started on
// it, "tavn-sync" with sync_state.json of that folder; set_sync_handle puts it in the store. A thread the system refuses is
// skipped: the handle is returned all the same.
std::shared_ptr<SyncHandle> start_sync_workers(std::shared_ptr<SettingsStore> store,
                                               std::shared_ptr<EngineManager> manager,
                                               const ThreadStarter& start_thread = service_thread_starter());

}  // namespace tavn
