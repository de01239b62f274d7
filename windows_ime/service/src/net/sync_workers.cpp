// SPDX-License-Identifier: Apache-2.0
#include "net/sync_workers.h"

#include <utility>

#include "device/device_id.h"
#include "ime_core/platform/process.h"
#include "platform/address_wait.h"
#include "net/api_agent.h"
#include "net/api_client.h"
#include "net/clipboard_sync.h"
#include "net/lexicon_sync.h"
#include "net/phrase_sync.h"
#include "net/sync_channel.h"
#include "net/sync_pass.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"

namespace tavn {
namespace {

// The sync loop's wait: until a pass is asked for or the idle time has passed since the wait
// began; false once the stop flag is set. The word is read before the flag and the requests, so
// that anything set with its wake after the read ends the sleep at once.
bool wait_for_sync_work(SyncHandle& handle, const SyncWorkerEnv& env) {
  const auto start = env.clock();
  for (;;) {
    const std::uint32_t seen = handle.wake.load(std::memory_order_acquire);
    if (handle.stop.load(std::memory_order_acquire)) return false;
    if (sync_requests_pending(handle)) return true;
    const auto waited = env.clock() - start;
    if (waited >= env.idle_wait) return true;
    wait_on_address(handle.wake, seen, std::chrono::duration_cast<std::chrono::nanoseconds>(env.idle_wait - waited));
  }
}

// The lexicon step's parts: the engine manager's lexicons, an agent whose body limit admits a
// snapshot, and the worker's clock, which is the one lexicon changes are noted with.
LexiconSyncEnv lexicon_env(SyncWorker& worker, SettingsStore& store) {
  LexiconSyncEnv env;
  env.access = engine_lexicon_access(*worker.manager);
  env.download = std::make_shared<ApiAgent>(
      [&store] { return ui_language_code(current_settings(store)->ui_language); }, lexicon_download_options());
  env.now_ns = [clock = worker.env.clock] {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock().time_since_epoch()).count());
  };
  env.sleep = worker.env.sleep;
  return env;
}

}  // namespace

void run_sync_pass(SyncWorker& worker, SyncRequests requests) {
  SettingsStore& store = *worker.store;
  std::shared_ptr<const Settings> settings = current_settings(store);
  const std::optional<std::string> token = signed_in_account(store, worker.env.wall);
  if (!token || settings->offline_mode) return;
  SyncPass pass{join_api_url(settings->api_base_url, *token, api_agent(store)),
                settings,
                {},
                std::move(requests),
                worker.state,
                worker.state_path,
                worker.handle->device_id,
                store.log,
                worker.env.wall};
  probe_sync_health(pass, *worker.handle, worker.memory, *token);
  pass.health = read_sync_health(*worker.handle);
  refresh_device_names(pass);
  run_clipboard_step(pass, store, worker.memory.uploaded_clips);
  run_phrase_step(pass, store);
  run_lexicon_step(pass, *worker.handle, worker.memory.lexicon_uploads, lexicon_env(worker, store));
  run_auto_backup(pass, store, *worker.manager, worker.memory);
}

void run_sync_worker(const std::filesystem::path& sync_state, std::shared_ptr<SyncHandle> handle,
                     std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                     SyncWorkerEnv env) {
  SyncWorker worker{sync_state, std::move(handle), std::move(store), std::move(manager), std::move(env),
                    read_sync_state(sync_state), {}};
  while (wait_for_sync_work(*worker.handle, worker.env)) run_sync_pass(worker, take_sync_requests(*worker.handle));
}

std::shared_ptr<SyncHandle> start_sync_workers(std::shared_ptr<SettingsStore> store,
                                               std::shared_ptr<EngineManager> manager,
                                               const ThreadStarter& start_thread) {
  const std::filesystem::path folder = store->settings_path.parent_path();
  DeviceIdentity device = device_id_in(folder, store->log, environment_value);
  auto handle = std::make_shared<SyncHandle>(std::move(device.identifier), std::move(device.name));
  // A refused thread releases what its body held; the handle is returned all the same.
  (void)start_thread("tavn-sync", [path = folder / "sync_state.json", handle, store, manager] {
    run_sync_worker(path, handle, store, manager);
  });
  (void)start_thread("tavn-sync-ws", [handle, store] { connect_sync_notifications(handle, store); });
  return handle;
}

}  // namespace tavn
