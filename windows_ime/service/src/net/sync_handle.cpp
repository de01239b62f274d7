// SPDX-License-Identifier: Apache-2.0
#include "net/sync_handle.h"

#include <fmt/format.h>

#include <utility>

#include "platform/address_wait.h"
#include "store/settings_store.h"

namespace tavn {

std::string sync_health_text(const SyncHealth& health) {
  return fmt::format("SyncHealth {{ devices: {}, clip: {}, phrases: {}, lexicon: {}, ws: {} }}", health.devices,
                     health.clip, health.phrases, health.lexicon, health.ws);
}

SyncHealth read_sync_health(SyncHandle& handle) {
  auto health = handle.health.lock();
  return health ? **health : SyncHealth{};
}

void wake_sync_handle(SyncHandle& handle) {
  handle.wake.fetch_add(1, std::memory_order_release);
  wake_by_address_all(handle.wake);
}

bool sleep_unless_stopped(SyncHandle& handle, std::chrono::nanoseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // The word is read before the flag: a stop set with its wake after the read ends the sleep.
    const std::uint32_t seen = handle.wake.load(std::memory_order_acquire);
    if (handle.stop.load(std::memory_order_acquire)) return false;
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return true;
    wait_on_address(handle.wake, seen, left);
  }
}

void stop_sync_workers(SyncHandle& handle) {
  handle.stop.store(true, std::memory_order_release);
  wake_sync_handle(handle);
}

void set_sync_handle(SettingsStore& store, std::shared_ptr<SyncHandle> handle) {
  std::shared_ptr<SyncSignal> replaced;
  {
    auto slot = store.sync_signal.write();
    if (!slot) return;
    replaced = std::exchange(**slot, std::move(handle));
  }
  // The one replaced is released here, outside the lock.
}

std::string sync_device_id(const SettingsStore& store) {
  auto slot = store.sync_signal.read();
  if (!slot) return {};
  const auto* handle = dynamic_cast<const SyncHandle*>((*slot)->get());
  return handle != nullptr ? handle->device_id : std::string();
}

}  // namespace tavn
