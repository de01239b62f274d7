#pragma once
// The sync worker's wake signal: a changed-settings flag under its mutex and a 32-bit word the
// worker waits on.
#include <atomic>
#include <cstdint>

#include "ime_core/base/poison_lock.h"

namespace tavn {

struct SyncSignal {
  PoisonMutex<bool> settings_changed;
  std::atomic<std::uint32_t> wake{0};
};

// Sets the changed flag (left alone when its mutex is broken), moves the wake word on and wakes
// every waiter. Cannot fail.
void signal_sync_worker(SyncSignal& signal);

}  // namespace tavn
