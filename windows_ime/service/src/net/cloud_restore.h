// SPDX-License-Identifier: Apache-2.0
#pragma once
// CloudRestore: a language's backup fetched from the cloud and brought back, its lexicon merged or
// replacing the current one, and its settings and phrases when asked for.
#include <cstddef>
#include <string_view>

#include "ipc/messages.h"
#include "net/backup_upload.h"
#include "net/gzip_archive.h"
#include "net/settings_restore.h"

namespace tavn {

class EngineManager;
class SettingsStore;

inline constexpr std::string_view kNoCloudBackupText = "该语种还没有云端备份";
inline constexpr std::string_view kBackupChecksumMismatchText = "云端备份校验失败，请重试";

// How much a restore reads: a body beyond download or an archive unpacking beyond unpack is
// refused with "云端备份过大" before anything is written.
struct RestoreLimits {
  std::size_t download = kArchiveDownloadLimit;
  std::size_t unpack = kArchiveUnpackLimit;
};

// The whole action: the request's checks (answered as they are), then the restore below.
response::ControlAck cloud_restore(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                   const RestoreChoices& choices, const RestoreLimits& limits = {});

// The restore of a request that passed its checks: the account must still hold the prepared token,
// and still be the same account once the backup is read; it stays read-locked while the chosen
// parts are written. The answer is the language's label, " · ", and what was restored, the
// failure last.
response::ControlAck restore_prepared_backup(SettingsStore& store, EngineManager& manager,
                                             const BackupMaterial& material, const RestoreChoices& choices,
                                             const RestoreLimits& limits = {});

}  // namespace tavn
