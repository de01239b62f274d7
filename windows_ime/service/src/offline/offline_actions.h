// SPDX-License-Identifier: Apache-2.0
#pragma once
// The control actions of the offline OCR package. Each takes the account file again first, as a
// sign-in made in the settings program counts at once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/messages.h"
#include "offline/package_task.h"

namespace tavn {

class SettingsStore;
struct OfflineRuntime;

inline constexpr std::string_view kOfflinePlatformUnsupported = "需要 64 位 Windows 10 或更高版本";
inline constexpr std::string_view kOfflineNoLanguageChosen = "请先勾选要下载的语种";
inline constexpr std::string_view kOfflineSignInFirst = "请先登录";
inline constexpr std::string_view kOfflineThreadNotStarted = "启动下载线程失败";

// The offline packages need a 64-bit build: the platform of this one is 64-bit Linux.
bool offline_platform_supported();

// What the offline actions work on: the published runtime and the named-thread starter, which
// tests replace.
struct OfflineActionEnv {
  std::function<std::shared_ptr<OfflineRuntime>()> runtime;
  std::function<bool(std::string name, std::function<void()> body)> start_thread;
  PackageTaskEnv task;
};
OfflineActionEnv service_offline_action_env();

// Removes, keeping the order, every code but "mn_cyrl" and "mvf" (exact bytes).
void keep_offline_languages(std::vector<std::string>& codes);

// The offline-mode text the download refuses with.
std::string offline_mode_refusal();

// Every reply carries the snapshot taken after the action.
response::ControlResult offline_download_action(SettingsStore& store, const std::vector<std::string>& langs,
                                                const OfflineActionEnv& env = service_offline_action_env());
response::ControlResult offline_pause_action(SettingsStore& store,
                                             const OfflineActionEnv& env = service_offline_action_env());
response::ControlResult offline_cancel_download_action(SettingsStore& store,
                                                       const OfflineActionEnv& env = service_offline_action_env());
response::ControlResult offline_delete_packages_action(SettingsStore& store,
                                                       const OfflineActionEnv& env = service_offline_action_env());
response::ControlResult offline_set_enabled_action(SettingsStore& store, bool enabled,
                                                   const OfflineActionEnv& env = service_offline_action_env());
// The status alone. The runtime's watcher keeps it current, so a refresh asks for nothing more than
// the account file read again, which every action does.
response::ControlResult offline_status_action(SettingsStore& store,
                                              const OfflineActionEnv& env = service_offline_action_env());

}  // namespace tavn
