// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's own answers to control actions, on the thread of the control connection that
// asked. The settings watcher calls reload_settings too, and the shutdown flush_user_models.
#include <chrono>
#include <string>
#include <string_view>

#include "ipc/messages.h"
#include "language/language.h"

namespace tavn {

class EngineManager;
class SettingsStore;
struct ServiceContext;

ServiceStatus build_service_status(ServiceContext& context);

inline constexpr std::string_view kLexiconLockBroken = "个人词库锁失效";
inline constexpr std::string_view kPackLockBusy = "词库正被其他程序使用，请稍后重试";
// A writer that has not flushed within this is given up on, so that a shutdown always answers.
inline constexpr std::chrono::milliseconds kFlushWaitPerLanguage{5000};

// Persists every loaded language's user model, one after another, waiting at most
// kFlushWaitPerLanguage for each.
void flush_user_models(EngineManager& manager);
void flush_user_models_within(EngineManager& manager, std::chrono::milliseconds limit);

// ClearUserModel: lang empty clears mvf, mn_cyrl and zh.
response::ControlAck clear_user_lexicon(ServiceContext& context, std::string_view lang);

// RemovePack: unloads the language and removes its installed pack, unless a session holds it.
response::ControlAck remove_lexicon_files(ServiceContext& context, std::string_view lang);

// Reads settings.json, phrases.tsv, quirks.json and account.bin again when any of them changed.
void reload_settings(SettingsStore& store);

// A language whose preparation failed is prepared again by the next request that needs it.
void engine_flag_update(EngineManager& manager, Language language);

// CloudBackup: a ControlAck, or the answer the backup's preparation gave instead.
Response cloud_backup_action(ServiceContext& context, std::string_view lang);

}  // namespace tavn
