// SPDX-License-Identifier: Apache-2.0
#include "net/sync_items.h"

namespace tavn {
namespace {

std::string text_of(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && value->is_string() ? value->text : std::string();
}

bool flag_of(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  return value != nullptr && value->is_bool() && value->boolean;
}

std::int64_t integer_of(const JsonValue& object, std::string_view key) {
  return json_integer_value(object.find(key)).value_or(0);
}

}  // namespace

std::optional<std::int64_t> json_integer_value(const JsonValue* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->as_i64();
}

const std::vector<JsonValue>* answer_items(const JsonValue& answer) {
  if (answer.is_array()) return &answer.items;
  if (!answer.is_object()) return nullptr;
  const JsonValue* items = answer.find("items");
  return items != nullptr && items->is_array() ? &items->items : nullptr;
}

std::int64_t answer_rev(const JsonValue& answer) { return answer.is_object() ? integer_of(answer, "rev") : 0; }

std::vector<RemotePhrase> read_remote_phrases(const std::vector<JsonValue>& items) {
  std::vector<RemotePhrase> phrases;
  for (const JsonValue& item : items) {
    if (!item.is_object()) continue;
    const JsonValue* id = item.find("id");
    if (id == nullptr || !id->is_string() || id->text.empty()) continue;
    phrases.push_back(RemotePhrase{id->text, text_of(item, "text"), text_of(item, "shortcut"),
                                   integer_of(item, "sort_order"), flag_of(item, "pinned"), integer_of(item, "rev"),
                                   flag_of(item, "deleted")});
  }
  return phrases;
}

std::vector<RemoteClip> read_remote_clips(const std::vector<JsonValue>& items) {
  std::vector<RemoteClip> clips;
  clips.reserve(items.size());
  for (const JsonValue& item : items) {
    if (!item.is_object()) {
      clips.emplace_back();
      continue;
    }
    clips.push_back(RemoteClip{integer_of(item, "id"), text_of(item, "device_id"), text_of(item, "content"),
                               text_of(item, "created_at")});
  }
  return clips;
}

std::vector<DeviceEntry> read_device_entries(const std::vector<JsonValue>& items) {
  std::vector<DeviceEntry> devices;
  devices.reserve(items.size());
  for (const JsonValue& item : items) {
    if (!item.is_object()) {
      devices.emplace_back();
      continue;
    }
    devices.push_back(DeviceEntry{text_of(item, "device_id"), text_of(item, "platform"), text_of(item, "name"),
                                  text_of(item, "model"), text_of(item, "last_seen_at"), flag_of(item, "current"),
                                  flag_of(item, "revoked")});
  }
  return devices;
}

SyncHealth read_sync_health_answer(const JsonValue& answer) {
  if (!answer.is_object()) return {};
  return SyncHealth{flag_of(answer, "devices"), flag_of(answer, "clip"), flag_of(answer, "phrases_v2"),
                    flag_of(answer, "lexicon"), flag_of(answer, "ws")};
}

std::string device_label(const DeviceEntry& device) { return device.name.empty() ? device.platform : device.name; }

}  // namespace tavn
