// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings as a cloud backup carries them: every key of the record as a JSON value tree with
// its members in byte order, the keys that belong to one device and never travel, and the merge
// of a backup's settings into a record.
#include <array>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "log/log_sink.h"
#include "settings/settings.h"

namespace tavn {

inline constexpr std::string_view kBackupSettingsInvalid = "备份设置格式无效：";

// Keys that describe this installation rather than the user's taste: left out of every backup
// and never taken from one.
inline constexpr std::array<std::string_view, 14> kDeviceLocalSettingsKeys = {
    "input_language", "api_base_url",       "backdrop",     "phrase_presets_seeded", "auto_backup",
    "backup_restore_merge", "offline_mode", "offline_ai_enabled", "onboarding_done", "sync_clipboard",
    "sync_phrases",   "sync_lexicon",       "voice_mic_id", "status_bar_origin",
};

bool is_device_local_setting(std::string_view key);

// The record as an object of all 76 keys, each holding the value settings.json holds for it, the
// members of every object (the top one, `recall`, `shortcuts`) in ascending byte order.
JsonValue serialize_settings(const Settings& settings);

// A value tree as compact JSON text: members in the order held, numbers as written, strings
// escaped as settings.json escapes them.
std::string backup_json_text(const JsonValue& value);

// Takes the members of a backup's settings object over current's backup form (unknown and
// device-local keys ignored), reads and normalises the result. Answers whether current changed;
// current is replaced only then. On failure ("备份设置格式无效：" and the fault) current stays.
// Warnings of lenient values go to log.
Result<bool> settings_from_json_value(Settings& current, const JsonValue& backup, LogSink& log);

}  // namespace tavn
