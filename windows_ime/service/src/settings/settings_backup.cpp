// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_backup.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ime_core/json/json_describe.h"
#include "settings/settings_file.h"

namespace tavn {

namespace {

bool by_name(const JsonMember& a, const JsonMember& b) { return a.key < b.key; }

// The record's objects nest one level at most: the top object and its `recall` and `shortcuts`.
void sort_members(JsonValue& object) {
  std::stable_sort(object.members.begin(), object.members.end(), by_name);
  for (JsonMember& member : object.members) {
    if (member.value.is_object()) {
      std::stable_sort(member.value.members.begin(), member.value.members.end(), by_name);
    }
  }
}

JsonValue empty_object() {
  JsonValue object;
  object.kind = JsonValue::Kind::Object;
  return object;
}

void append_json(std::string& out, const JsonValue& value);

template <class Items, class Each>
void append_sequence(std::string& out, char open, char close, const Items& items, Each each) {
  out += open;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    each(items[i]);
  }
  out += close;
}

void append_json(std::string& out, const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::Null: out += "null"; break;
    case JsonValue::Kind::Bool: out += value.boolean ? "true" : "false"; break;
    case JsonValue::Kind::Number: out += value.text; break;
    case JsonValue::Kind::String: append_settings_json_string(out, value.text); break;
    case JsonValue::Kind::Array:
      append_sequence(out, '[', ']', value.items, [&](const JsonValue& item) { append_json(out, item); });
      break;
    case JsonValue::Kind::NumberArray:
      append_sequence(out, '[', ']', value.number_array_items(),
                      [&](const JsonValue& item) { append_json(out, item); });
      break;
    case JsonValue::Kind::Object:
      append_sequence(out, '{', '}', value.members, [&](const JsonMember& member) {
        append_settings_json_string(out, member.key);
        out += ':';
        append_json(out, member.value);
      });
      break;
  }
}

}  // namespace

bool is_device_local_setting(std::string_view key) {
  return std::find(kDeviceLocalSettingsKeys.begin(), kDeviceLocalSettingsKeys.end(), key) !=
         kDeviceLocalSettingsKeys.end();
}

JsonValue serialize_settings(const Settings& settings) {
  // Read back from settings.json's own text, so that every key holds exactly the value the file
  // holds for it.
  auto parsed = parse_json(settings_file_text(settings));
  if (!parsed || !parsed->is_object()) return empty_object();
  sort_members(*parsed);
  return std::move(*parsed);
}

std::string backup_json_text(const JsonValue& value) {
  std::string out;
  append_json(out, value);
  return out;
}

Result<bool> settings_from_json_value(Settings& current, const JsonValue& backup, LogSink& log) {
  if (!backup.is_object()) {
    return fail(fmt::format("{}invalid type: {}, expected struct Settings", kBackupSettingsInvalid,
                            json_value_summary(backup)));
  }
  const JsonValue own = serialize_settings(current);
  // The merged object borrows the backup's values where it takes them: nothing is copied.
  std::vector<SettingsMemberView> merged;
  merged.reserve(own.members.size());
  for (const JsonMember& member : own.members) merged.push_back({member.key, &member.value});
  std::vector<const JsonMember*> taken;
  taken.reserve(backup.members.size());
  for (const JsonMember& member : backup.members) taken.push_back(&member);
  std::stable_sort(taken.begin(), taken.end(), [](const JsonMember* a, const JsonMember* b) { return a->key < b->key; });
  for (const JsonMember* member : taken) {
    if (is_device_local_setting(member->key)) continue;
    const auto slot = std::lower_bound(merged.begin(), merged.end(), member->key,
                                       [](const SettingsMemberView& m, std::string_view key) { return m.key < key; });
    // A key this version does not have.
    if (slot == merged.end() || slot->key != member->key) continue;
    slot->value = &member->value;
  }
  auto read = settings_visit_members(std::move(merged), log);
  if (!read) return fail(std::string(kBackupSettingsInvalid) + read.error());
  normalize_settings(*read);
  if (settings_equal(*read, current)) return false;
  current = std::move(*read);
  return true;
}

}  // namespace tavn
