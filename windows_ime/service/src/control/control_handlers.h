#pragma once
// The service's own answers to control actions, on the thread of the control connection that
// asked. The settings watcher calls reload_settings too, and the shutdown flush_user_models.
#include <string_view>

#include "engine_mgr/language.h"
#include "ipc/connection.h"
#include "ipc/messages.h"

namespace tavn {

class EngineManager;
class SettingsStore;

ServiceStatus build_service_status(const Connection& connection);

// Persists every loaded language's user model, one after another.
void flush_user_models(EngineManager& manager);

// ClearUserModel: lang empty clears mvf, mn_cyrl and zh.
response::ControlAck clear_user_lexicon(Connection& connection, std::string_view lang);

// RemovePack: unloads the language and removes its installed pack, unless a session holds it.
response::ControlAck remove_lexicon_files(ServiceContext& context, std::string_view lang);

// Reads settings.json, phrases.tsv, quirks.json and account.bin again when any of them changed.
void reload_settings(SettingsStore& store);

// A language whose preparation failed is prepared again by the next request that needs it.
void engine_flag_update(EngineManager& manager, Language language);

// CloudBackup: a ControlAck, or the answer the backup's preparation gave instead.
Response cloud_backup_action(Connection& connection, std::string_view lang);

// Takes account.bin again into the cached account state when it differs.
void refresh_account_state(SettingsStore& store);

}  // namespace tavn
