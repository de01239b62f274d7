// SPDX-License-Identifier: Apache-2.0
#pragma once
// "tavn-client-config": the API base's client configuration fetched every minute, kept in
// client-config.json and given to the engines, and the daily update check decided on the way.
#include <functional>
#include <memory>
#include <string_view>

#include "engine_mgr/thread_starter.h"

namespace tavn {

class EngineManager;
class SettingsStore;

inline constexpr std::string_view kClientConfigPath = "/api/v1/client-config";
inline constexpr std::string_view kClientConfigSyncFailed = "客户端配置同步：";
inline constexpr std::string_view kUnsupportedClientSchema = "不支持的客户端配置 schema";
inline constexpr std::string_view kPolicyLockUnavailable = "策略锁不可用";
inline constexpr int kClientConfigCycleSeconds = 60;

// What a cycle waits with and tells; tests put their own in.
struct ClientConfigEnv {
  // One second of the wait between cycles.
  std::function<void()> sleep_second;
  // The update-check step with the cycle's API base and the settings' automatic-check and
  // offline switches as they are after the fetch.
  std::function<void(std::string_view api_base, bool update_auto_check, bool offline_mode)> update_check;
  // Tells an open settings window to read client-config.json again.
  std::function<void()> notify_settings;
};

// The service's: real seconds, the update check with a schedule of its own into the store's data
// folder, the settings window's socket.
ClientConfigEnv service_client_config_env(const SettingsStore& store);

// Fetches the configuration of api_base and, when it is newer for that base (or the first for it),
// writes the file, logs "已应用客户端配置 config_version=<n>", installs it, moves the data revision,
// gives the policy to the engines and tells the settings window. Any failure is one WARN
// "客户端配置同步：<text>"; a base changed during the request drops it silently.
void fetch_and_apply_client_config(SettingsStore& store, EngineManager& manager, std::string_view api_base,
                                   const ClientConfigEnv& env);

// One cycle without its wait: the fetch unless offline, then the update-check step.
void client_config_cycle(SettingsStore& store, EngineManager& manager, const ClientConfigEnv& env);

// Cycles a minute apart until the service shuts down (looked at before every second's sleep).
void apply_client_config(SettingsStore& store, EngineManager& manager, const ClientConfigEnv& env);

// Starts "tavn-client-config" on apply_client_config; a thread the system refuses is skipped and
// releases both.
void start_client_config_worker(std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                                const ThreadStarter& start_thread = service_thread_starter());

}  // namespace tavn
