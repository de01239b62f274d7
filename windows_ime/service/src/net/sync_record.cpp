// SPDX-License-Identifier: Apache-2.0
#include "net/sync_record.h"

#include "store/settings_store.h"

namespace tavn {

std::shared_ptr<SyncSignal> lexicon_sync_record(SettingsStore& store) {
  auto slot = store.sync_signal.read();
  if (!slot) return nullptr;
  return **slot;
}

}  // namespace tavn
