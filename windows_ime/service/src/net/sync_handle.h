// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cloud sync workers' shared record: the device they sync for, the pending work and the wake
// word (its SyncSignal part, which the settings store's slot holds), the flag that ends them and
// the sync features the service was found to offer.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "ime_core/base/poison_lock.h"
#include "net_records/sync_signal.h"

namespace tavn {

class SettingsStore;

// The sync features the service offers, as the last successful probe found them; all off until one
// has answered. Each gates one step: device names, clipboard, phrases, lexicon, notification channel.
struct SyncHealth {
  bool devices = false;
  bool clip = false;
  bool phrases = false;
  bool lexicon = false;
  bool ws = false;

  friend bool operator==(const SyncHealth&, const SyncHealth&) = default;
};

// "SyncHealth { devices: true, clip: false, phrases: false, lexicon: true, ws: false }"
std::string sync_health_text(const SyncHealth& health);

struct SyncHandle : SyncSignal {
  explicit SyncHandle(std::string device, std::string name = {})
      : device_id(std::move(device)), device_name(std::move(name)) {}
  const std::string device_id;
  const std::string device_name;
  std::atomic<bool> stop{false};
  PoisonMutex<SyncHealth> health;
};

// A copy of the health; all off when its lock is broken.
SyncHealth read_sync_health(SyncHandle& handle);

// Moves the wake word on and wakes every thread that sleeps on it; nothing else changes.
void wake_sync_handle(SyncHandle& handle);

// Sleeps on the wake word for wait, measured on the steady clock: a wake for anything but a stop
// resumes the time left. False once the stop flag is set, at once when it already was.
bool sleep_unless_stopped(SyncHandle& handle, std::chrono::nanoseconds wait);

// Sets the stop flag, then wakes the workers so that they see it now.
void stop_sync_workers(SyncHandle& handle);

// Puts the handle in the settings store's slot in place of any earlier one. A broken slot lock
// changes nothing and the handle is released.
void set_sync_handle(SettingsStore& store, std::shared_ptr<SyncHandle> handle);

// The device identifier of the sync worker in the store's slot; "" when none runs or the slot's
// lock is broken.
std::string sync_device_id(const SettingsStore& store);

}  // namespace tavn
