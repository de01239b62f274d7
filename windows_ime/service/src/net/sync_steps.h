// SPDX-License-Identifier: Apache-2.0
#pragma once
// The sync pass's own steps around the data exchanges: the probe of the sync features, the names of
// the account's devices and the weekly automatic backup.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "net/sync_handle.h"
#include "net/sync_pass.h"

namespace tavn {

class EngineManager;
class SettingsStore;

inline constexpr std::int64_t kAutoBackupInterval = 604'800;  // seven days
// A round in which a language failed is tried again after this, not at every pass.
inline constexpr std::int64_t kAutoBackupRetryAfter = 3'600;

// What the worker remembers only while the service runs.
struct SyncWorkerMemory {
  std::optional<std::string> probed_token;  // of the last answered probe
  UploadedClipHashes uploaded_clips;
  std::optional<std::int64_t> auto_backup_failed_at;  // Unix seconds of a round that failed
  // Per language code, the monotonic time (ns) of its last successful lexicon upload.
  std::map<std::string, std::uint64_t> lexicon_uploads;
};

// Asks the service which sync features it offers, once per token: a 404 answers all off, another
// failure is a WARN line and the probe runs again next pass. The answer goes into the handle.
void probe_sync_health(const SyncPass& pass, SyncHandle& handle, SyncWorkerMemory& memory,
                       const std::string& token);

// The device list, when the feature is on and the names are unknown or a devices notice came; the
// new names replace the old ones (also by none) and the state is written. A failure changes nothing.
void refresh_device_names(SyncPass& pass);

// Every seven days with auto_backup on: a backup of each language that has a lexicon, mvf, mn_cyrl
// and zh. The time advances only when no language failed; a failed round waits an hour.
void run_auto_backup(SyncPass& pass, SettingsStore& store, EngineManager& manager, SyncWorkerMemory& memory);

}  // namespace tavn
