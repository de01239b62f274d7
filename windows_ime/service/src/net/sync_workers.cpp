#include "net/sync_workers.h"

#include <utility>

#include "device/device_id.h"
#include "ime_core/platform/process.h"
#include "platform/address_wait.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

// Both workers' frame: sleep until woken or the idle time passes, until the stop flag is set. The
// word is read before the flag, so that a stop set with its wake after the read ends the sleep at
// once.
void sleep_until_stopped(SyncHandle& handle, std::chrono::nanoseconds idle_wait) {
  for (;;) {
    const std::uint32_t seen = handle.wake.load(std::memory_order_acquire);
    if (handle.stop.load(std::memory_order_acquire)) return;
    // Nothing here reaches the network: there is no sync step or notification channel to run
    // yet, signed in or not.
    wait_on_address(handle.wake, seen, idle_wait);
  }
}

}  // namespace

void run_sync_worker(const std::filesystem::path& sync_state, std::shared_ptr<SyncHandle> handle,
                     std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                     std::chrono::nanoseconds idle_wait) {
  (void)sync_state;
  (void)manager;
  (void)store;
  sleep_until_stopped(*handle, idle_wait);
}

void connect_sync_notifications(std::shared_ptr<SyncHandle> handle, std::shared_ptr<SettingsStore> store,
                                std::chrono::nanoseconds idle_wait) {
  (void)store;
  sleep_until_stopped(*handle, idle_wait);
}

std::shared_ptr<SyncHandle> start_sync_workers(std::shared_ptr<SettingsStore> store,
                                               std::shared_ptr<EngineManager> manager,
                                               const ThreadStarter& start_thread) {
  const std::filesystem::path folder = store->settings_path.parent_path();
  auto handle = std::make_shared<SyncHandle>(device_id_in(folder, store->log, environment_value).identifier);
  // A refused thread releases what its body held; the handle is returned all the same.
  (void)start_thread("tavn-sync", [path = folder / "sync_state.json", handle, store, manager] {
    run_sync_worker(path, handle, store, manager);
  });
  (void)start_thread("tavn-sync-ws", [handle, store] { connect_sync_notifications(handle, store); });
  return handle;
}

}  // namespace tavn
