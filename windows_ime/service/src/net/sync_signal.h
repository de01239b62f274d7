#pragma once
// The sync worker's wake signal: what changed (settings, account) under its mutex and a 32-bit
// word the worker waits on.
#include <atomic>
#include <cstdint>

#include "ime_core/base/poison_lock.h"

namespace tavn {

struct SyncChanges {
  bool settings = false;
  bool account = false;
};

struct SyncSignal {
  PoisonMutex<SyncChanges> changes;
  std::atomic<std::uint32_t> wake{0};
};

// Sets the settings-changed flag (left alone when the mutex is broken), moves the wake word on and
// wakes every waiter. Cannot fail.
void signal_sync_worker(SyncSignal& signal);

// The same with the account-changed flag.
void signal_sync_account_changed(SyncSignal& signal);

}  // namespace tavn
