// SPDX-License-Identifier: Apache-2.0
#include "control/backup_replies.h"

#include <span>
#include <string_view>

namespace tavn::settings_control {
namespace {

std::span<const JsonValue> reply_items(const JsonValue& reply) {
  const JsonValue* items = reply.is_object() ? reply.find("items") : nullptr;
  if (items == nullptr || !items->is_array()) return {};
  return items->items;
}

std::string text_of(const JsonValue* value) {
  return value != nullptr && value->is_string() ? value->text : std::string();
}

std::uint64_t size_of(const JsonValue* value) {
  return value != nullptr && value->is_number() ? value->as_u64().value_or(0) : 0;
}

// The member of key, or of fallback when key is absent (whatever key's value is).
const JsonValue* member_or(const JsonValue& entry, std::string_view key, std::string_view fallback) {
  const JsonValue* value = entry.find(key);
  return value != nullptr ? value : entry.find(fallback);
}

}  // namespace

std::vector<settings_model::BackupItem> read_backup_list(const JsonValue& reply) {
  std::vector<settings_model::BackupItem> backups;
  for (const JsonValue& entry : reply_items(reply)) {
    // find() gives nothing for an element that is not an object: every field empty.
    backups.push_back(settings_model::BackupItem{
        .lang = text_of(entry.find("lang")),
        .created_at = text_of(entry.find("createdAt")),
        .size_bytes = size_of(entry.find("sizeBytes")),
        .sha256 = text_of(entry.find("sha256")),
        .device_id = text_of(entry.find("deviceId")),
    });
  }
  return backups;
}

std::vector<BackupHistoryRecord> read_backup_history(const JsonValue& reply) {
  std::vector<BackupHistoryRecord> records;
  for (const JsonValue& entry : reply_items(reply)) {
    records.push_back(BackupHistoryRecord{
        .sha256 = text_of(entry.find("sha256")),
        .created_at = text_of(member_or(entry, "created_at", "createdAt")),
        .size_bytes = size_of(member_or(entry, "size_bytes", "sizeBytes")),
    });
  }
  return records;
}

}  // namespace tavn::settings_control
