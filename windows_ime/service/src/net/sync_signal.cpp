#include "net/sync_signal.h"

namespace tavn {

void signal_sync_worker(SyncSignal& signal) {
  if (auto changed = signal.settings_changed.lock()) **changed = true;
  signal.wake.fetch_add(1, std::memory_order_release);
  signal.wake.notify_all();
}

}  // namespace tavn
