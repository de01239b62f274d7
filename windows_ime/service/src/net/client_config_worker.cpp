// SPDX-License-Identifier: Apache-2.0
#include "net/client_config_worker.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "data_files/file_transaction.h"
#include "dirs/runtime_dir.h"
#include "ime_core/json/json_record.h"
#include "net/api_client.h"
#include "net/client_candidate_config.h"
#include "net/update_schedule.h"
#include "platform/settings_notice.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

std::expected<ClientConfig, std::string> fetched_config(SettingsStore& store, std::string_view api_base) {
  const ApiClient client = join_api_url(api_base, std::nullopt, api_agent(store));
  HttpRequest request;
  request.url = client.url(kClientConfigPath);
  if (offline_mode_switch()) return std::unexpected(net_error_text(ApiError{ApiError::Kind::OfflineMode, {}, 0}));
  ApiResult answer = check_response(client.agent->send(std::move(request)));
  if (!answer) return std::unexpected(net_error_text(answer.error()));
  if (!answer->is_object()) return std::unexpected(json_type_fault(*answer, "an object"));
  Result<ClientConfig> config = parse_client_config_cache(*answer);
  if (!config) return std::unexpected(std::move(config.error()));
  if (config->schema != 1) return std::unexpected(std::string(kUnsupportedClientSchema));
  return *config;
}

enum class Installed { Applied, Unchanged };

// Steps under the configuration lock: kept only when newer for the base, written before it is.
std::expected<Installed, std::string> install_config(SettingsStore& store, std::string_view api_base,
                                                     const ClientConfig& config) {
  auto held = store.client_config.write();
  if (!held) return std::unexpected(std::string(kPolicyLockUnavailable));
  const std::optional<CachedConfig>& current = **held;
  if (current && current->api_base == api_base && current->config.config_version >= config.config_version) {
    return Installed::Unchanged;
  }
  CachedConfig next{std::string(api_base), config};
  const std::string text = cached_config_text(next);
  const std::filesystem::path path = store.settings_path.parent_path() / kClientConfigFileName;
  if (auto written = write_file_atomic(path, as_bytes(text)); !written) return std::unexpected(std::move(written.error()));
  store.log.write(LogLevel::Info, "已应用客户端配置 config_version=" + std::to_string(config.config_version));
  **held = std::move(next);
  store.change_counter.fetch_add(1);
  return Installed::Applied;
}

}  // namespace

ClientConfigEnv service_client_config_env(const SettingsStore& store) {
  ClientConfigEnv env;
  env.sleep_second = [] { std::this_thread::sleep_for(std::chrono::seconds(1)); };
  UpdateCheckEnv update = system_update_check_env();
  update.data_dir = store.settings_path.parent_path();
  env.update_check = [schedule = std::make_shared<UpdateSchedule>(), update = std::move(update)](
                         std::string_view api_base, bool auto_check, bool offline) {
    run_update_check_step(*schedule, api_base, auto_check, offline, update);
  };
  env.notify_settings = [] {
    if (const auto& folder = runtime_dir()) (void)send_settings_notice(settings_notice_socket(*folder));
  };
  return env;
}

void fetch_and_apply_client_config(SettingsStore& store, EngineManager& manager, std::string_view api_base,
                                   const ClientConfigEnv& env) {
  const auto failed = [&store](std::string_view text) {
    store.log.write(LogLevel::Warn, std::string(kClientConfigSyncFailed) + std::string(text));
  };
  std::expected<ClientConfig, std::string> config = fetched_config(store, api_base);
  if (!config) return failed(config.error());
  // Fetched for a base the user has left: the next cycle asks the new one.
  if (current_settings(store)->api_base_url != api_base) return;
  std::expected<Installed, std::string> installed = install_config(store, api_base, *config);
  if (!installed) return failed(installed.error());
  if (*installed == Installed::Unchanged) return;
  apply_client_candidate_config(manager, *current_client_config(store));
  if (env.notify_settings) env.notify_settings();
}

void client_config_cycle(SettingsStore& store, EngineManager& manager, const ClientConfigEnv& env) {
  const std::string api_base = current_settings(store)->api_base_url;
  if (!offline_mode_switch()) fetch_and_apply_client_config(store, manager, api_base, env);
  const std::shared_ptr<const Settings> now = current_settings(store);
  if (env.update_check) env.update_check(api_base, now->update_auto_check, now->offline_mode);
}

void apply_client_config(SettingsStore& store, EngineManager& manager, const ClientConfigEnv& env) {
  for (;;) {
    if (store.shutting_down.load()) return;
    client_config_cycle(store, manager, env);
    for (int second = 0; second < kClientConfigCycleSeconds; ++second) {
      if (store.shutting_down.load()) return;
      if (env.sleep_second) env.sleep_second();
    }
  }
}

void start_client_config_worker(std::shared_ptr<SettingsStore> store, std::shared_ptr<EngineManager> manager,
                                const ThreadStarter& start_thread) {
  (void)start_thread("tavn-client-config", [store = std::move(store), manager = std::move(manager)] {
    apply_client_config(*store, *manager, service_client_config_env(*store));
  });
}

}  // namespace tavn
