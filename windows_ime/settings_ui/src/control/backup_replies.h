// SPDX-License-Identifier: Apache-2.0
#pragma once
// Readers of the API's backup replies. Nothing in a reply is refused: a field that is absent or
// of another JSON type reads as empty (0 for a size), an element that is not an object as a record
// with every field empty, and a reply without an "items" array as an empty list. The order of the
// reply is kept.
#include <cstdint>
#include <string>
#include <vector>

#include "ime_core/json/json.h"
#include "model/page_records.h"

namespace tavn::settings_control {

// One backup of a language's history.
struct BackupHistoryRecord {
  std::string sha256;
  std::string created_at;
  std::uint64_t size_bytes = 0;
  friend bool operator==(const BackupHistoryRecord&, const BackupHistoryRecord&) = default;
};

// GET /api/v1/backup: {"items": [{"lang", "sha256", "deviceId", "createdAt", "sizeBytes"}, …]}.
std::vector<settings_model::BackupItem> read_backup_list(const JsonValue& reply);

// GET /api/v1/backup/<lang>/history: {"items": [{"sha256", "created_at", "size_bytes"}, …]}, where
// "createdAt" and "sizeBytes" stand in only for a key that is absent.
std::vector<BackupHistoryRecord> read_backup_history(const JsonValue& reply);

}  // namespace tavn::settings_control
