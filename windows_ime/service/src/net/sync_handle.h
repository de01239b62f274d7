#pragma once
// The cloud sync workers' shared record: the device they sync for, the pending work and the wake
// word (its SyncSignal part, which the settings store's slot holds), and the flag that ends them.
#include <atomic>
#include <memory>
#include <string>

#include "net_records/sync_signal.h"

namespace tavn {

class SettingsStore;

struct SyncHandle : SyncSignal {
  explicit SyncHandle(std::string device) : device_id(std::move(device)) {}
  const std::string device_id;
  std::atomic<bool> stop{false};
};

// Moves the wake word on and wakes every thread that sleeps on it; nothing else changes.
void wake_sync_handle(SyncHandle& handle);

// Sets the stop flag, then wakes the workers so that they see it now.
void stop_sync_workers(SyncHandle& handle);

// Puts the handle in the settings store's slot in place of any earlier one. A broken slot lock
// changes nothing and the handle is released.
void set_sync_handle(SettingsStore& store, std::shared_ptr<SyncHandle> handle);

// The device identifier of the sync worker in the store's slot; "" when none runs or the slot's
// lock is broken.
std::string sync_device_id(const SettingsStore& store);

}  // namespace tavn
