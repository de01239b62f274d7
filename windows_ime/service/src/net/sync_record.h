// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sync worker's shared record as the sessions reach it: through the settings store's slot,
// which the worker fills while it runs and empties when it ends.
#include <memory>

#include "net_records/sync_signal.h"

namespace tavn {

class SettingsStore;

// A new reference to the record; none when no worker runs or the slot's lock is broken.
std::shared_ptr<SyncSignal> lexicon_sync_record(SettingsStore& store);

}  // namespace tavn
