// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cloud sync workers: "tavn-sync", the sync loop, and "tavn-sync-ws", its notification
// channel (net/sync_channel.h). Both sleep on the sync handle's wake word and end once its stop
// flag is set. The sync loop runs a pass when asked or after a minute.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "data_files/wall_clock.h"
#include "engine_mgr/thread_starter.h"
#include "net/sync_handle.h"
#include "net/sync_state.h"
#include "net/sync_steps.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// How long a worker sleeps when nothing wakes it before it looks at the account again.
inline constexpr std::chrono::seconds kSyncIdleWait{60};

// What the sync loop runs on besides the service's parts; tests put their own in.
struct SyncWorkerEnv {
  std::chrono::nanoseconds idle_wait = kSyncIdleWait;
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  WallClock wall = system_wall_clock();
  // The waits between conflicting lexicon uploads, which block the worker.
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
  };
};

// The sync loop's parts and what it keeps between passes.
struct SyncWorker {
  std::filesystem::path state_path;  // sync_state.json
  std::shared_ptr<SyncHandle> handle;
  std::shared_ptr<SettingsStore> store;
  std::shared_ptr<EngineManager> manager;
  SyncWorkerEnv env;
  SyncState state;
  SyncWorkerMemory memory;
};

// One pass with what it was asked: nothing without an account or with offline mode on; otherwise
// the probe, the device names, the clipboard, the phrases, the lexicons and the automatic backup,
// in that order, each deciding for itself whether it runs; a failed step never stops the next.
void run_sync_pass(SyncWorker& worker, SyncRequests requests);

// The body of "tavn-sync": sync_state.json read once, then a pass whenever one is asked for or the
// idle wait ran out, skipped while nobody is signed in or offline mode is on (what was asked is
// dropped then). Returns when the handle's stop flag is set: at once while it waits, after the
// pass while one runs.
void run_sync_worker(const std::filesystem::path& sync_state, std::shared_ptr<SyncHandle> handle,
                     std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                     SyncWorkerEnv env = {});

// A handle for this device (device.id of the store's data folder) with both workers started on
// it, "tavn-sync" with sync_state.json of that folder; set_sync_handle puts it in the store. A thread the system refuses is
// skipped: the handle is returned all the same.
std::shared_ptr<SyncHandle> start_sync_workers(std::shared_ptr<SettingsStore> store,
                                               std::shared_ptr<EngineManager> manager,
                                               const ThreadStarter& start_thread = service_thread_starter());

}  // namespace tavn
