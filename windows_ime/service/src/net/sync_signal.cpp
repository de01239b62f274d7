#include "net/sync_signal.h"

namespace tavn {

namespace {

void raise(SyncSignal& signal, bool SyncChanges::*flag) {
  if (auto changes = signal.changes.lock()) (**changes).*flag = true;
  signal.wake.fetch_add(1, std::memory_order_release);
  signal.wake.notify_all();
}

}  // namespace

void signal_sync_worker(SyncSignal& signal) { raise(signal, &SyncChanges::settings); }

void signal_sync_account_changed(SyncSignal& signal) { raise(signal, &SyncChanges::account); }

}  // namespace tavn
