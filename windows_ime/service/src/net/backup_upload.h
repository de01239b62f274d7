// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ends of a cloud backup of one language: the checks a request must pass and what the backup
// and the restore then hold, and the archive's upload.
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ipc/messages.h"
#include "language/language.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "net/backup_phrase.h"
#include "settings/settings.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

class SettingsStore;

// What a backup or restore holds once the request has passed its checks.
struct BackupMaterial {
  Language language = Language::Zh;
  std::shared_ptr<const Settings> settings;  // the snapshot at the request
  std::string bearer_token;
  UiTables tables;  // of the settings' interface language
};

// The material, or the whole answer to send instead.
using BackupPreparation = std::variant<BackupMaterial, response::ControlAck>;

// Refuses a language other than zh, mn_cyrl and mvf ("未知语种码：<lang>"), offline mode and a user
// who is not signed in (the catalog texts "msg.offline_mode_on" and "msg.need_login").
BackupPreparation prepare_cloud_backup(SettingsStore& store, std::string_view lang);

// The shared phrase list in its order as a backup carries it; none when the list is unavailable.
std::vector<BackupPhrase> backup_phrases(const SettingsStore& store);

// "msg.backup_done" with its first "{}" replaced by the language's label, or followed by a space
// and the label when it holds none.
std::string backup_done_message(const UiTables& tables, Language language);

// "/api/v1/backup/<code>"
std::string backup_path(Language language);

// PUTs the archive with its checksum and the device identifier ("" without one): OfflineMode
// without sending while offline mode is on; a 2xx answer must carry JSON.
std::expected<void, ApiError> upload_backup(const ApiClient& client, Language language, const std::string& archive,
                                            std::string_view checksum, std::string_view device_id);

}  // namespace tavn
