// SPDX-License-Identifier: Apache-2.0
#include "offline/offline_actions.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "net/api_error.h"
#include "offline/offline_snapshot.h"
#include "offline/runtime.h"
#include "store/account_refresh.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "threads/named_thread.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

response::ControlResult refused(std::string_view message) {
  response::ControlResult result;
  result.ok = false;
  result.message = std::string(message);
  return result;
}

response::ControlResult answer(OfflineRuntime& runtime, SettingsStore& store, bool signed_in, bool ok,
                               std::string_view message = {}) {
  response::ControlResult result = refused(message);
  result.ok = ok;
  result.offline = offline_snapshot(runtime, *current_settings(store), signed_in);
  return result;
}

response::ControlResult answer(OfflineRuntime& runtime, SettingsStore& store, bool ok) {
  return answer(runtime, store, current_account_identity(store).has_value(), ok);
}

// The start every offline action shares: the account file read again, as a sign-in made in the
// settings program counts at once, and the runtime.
std::shared_ptr<OfflineRuntime> offline_runtime(SettingsStore& store, const OfflineActionEnv& env) {
  refresh_account_state(store);
  if (!offline_platform_supported() || !env.runtime) return nullptr;
  return env.runtime();
}

response::ControlResult unsupported() {
  response::ControlResult result = refused(kOfflinePlatformUnsupported);
  result.offline = unsupported_offline_snapshot(std::string(kOfflinePlatformUnsupported));
  return result;
}

// The languages the job downloads; stored as the choice when they differ from it.
std::vector<std::string> wanted_languages(SettingsStore& store, const std::vector<std::string>& asked) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  std::vector<std::string> wanted = asked.empty() ? settings->offline_ai_languages : asked;
  keep_offline_languages(wanted);
  if (!wanted.empty() && wanted != settings->offline_ai_languages) {
    Settings changed = *settings;
    changed.offline_ai_languages = wanted;
    (void)update_settings(store, *settings, changed);
  }
  return wanted;
}

// Resumes a job that still runs, or starts one; false when its thread could not be started.
bool resume_or_start_job(OfflineRuntime& runtime, PackageJob job, const OfflineActionEnv& env) {
  {
    const auto guard = lock_offline_state(runtime);
    if (runtime.control) {
      runtime.control->pause.store(false);
      if (runtime.progress) {
        runtime.progress->paused = false;
        runtime.progress->phase = "downloading";
      }
      return true;
    }
    runtime.control = std::make_shared<DownloadControl>();
    runtime.progress = DownloadProgress{};
    runtime.last_notice.reset();
    runtime.notice_detail.reset();
  }
  const bool started = env.start_thread(std::string(kPackageThreadName),
                                        [job = std::move(job), task = env.task]() mutable {
                                          offline_package_task(std::move(job), task);
                                        });
  if (started) return true;
  // No thread will end the job: left as it is, no download could ever start again.
  const auto guard = lock_offline_state(runtime);
  runtime.control.reset();
  runtime.progress.reset();
  return false;
}

void cancel_job(OfflineRuntime& runtime) {
  const auto guard = lock_offline_state(runtime);
  if (runtime.control) runtime.control->cancel.store(true);
}

}  // namespace

bool offline_platform_supported() { return sizeof(void*) == 8; }

OfflineActionEnv service_offline_action_env() {
  return OfflineActionEnv{published_offline_runtime,
                          [](std::string name, std::function<void()> body) {
                            return start_named_thread(std::move(name), std::move(body));
                          },
                          PackageTaskEnv{}};
}

void keep_offline_languages(std::vector<std::string>& codes) {
  std::erase_if(codes, [](const std::string& code) { return !is_offline_language(code); });
}

std::string offline_mode_refusal() { return std::string(kOfflineModeText); }

response::ControlResult offline_download_action(SettingsStore& store, const std::vector<std::string>& langs,
                                                const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  const std::optional<AccountIdentity> account = current_account_identity(store);
  if (!account) return answer(*runtime, store, false, false, kOfflineSignInFirst);
  // Held to the reply, so that the job starts for the account that was checked; the reply's
  // snapshot so does not read the account again.
  auto held = current_account_state(store, *account);
  if (!held) return answer(*runtime, store, true, false, held.error());
  if (offline_mode_switch()) return answer(*runtime, store, true, false, offline_mode_refusal());
  std::vector<std::string> wanted = wanted_languages(store, langs);
  if (wanted.empty()) return answer(*runtime, store, true, false, kOfflineNoLanguageChosen);
  const auto dialect = static_cast<std::uint8_t>(current_settings(store)->tibetan_dialect);
  PackageJob job{*account, std::move(wanted), dialect, runtime};
  if (!resume_or_start_job(*runtime, std::move(job), env)) {
    return answer(*runtime, store, true, false, kOfflineThreadNotStarted);
  }
  return answer(*runtime, store, true, true);
}

response::ControlResult offline_pause_action(SettingsStore& store, const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  {
    const auto guard = lock_offline_state(*runtime);
    if (runtime->control) runtime->control->pause.store(true);
    if (runtime->progress) {
      runtime->progress->paused = true;
      runtime->progress->phase = "paused";
    }
  }
  return answer(*runtime, store, true);
}

response::ControlResult offline_cancel_download_action(SettingsStore& store, const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  cancel_job(*runtime);
  return answer(*runtime, store, true);
}

response::ControlResult offline_delete_packages_action(SettingsStore& store, const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  cancel_job(*runtime);
  std::error_code ignored;
  fs::remove_all(runtime->layout.pkg, ignored);
  fs::remove_all(runtime->layout.downloads, ignored);
  {
    const auto guard = lock_offline_state(*runtime);
    runtime->manifest = OfflineManifest{};
    (void)write_offline_manifest(runtime->manifest, runtime->layout.manifest);
    runtime->last_notice.reset();
    runtime->notice_detail.reset();
  }
  set_offline_enabled(*runtime, false);
  return answer(*runtime, store, true);
}

response::ControlResult offline_set_enabled_action(SettingsStore& store, bool enabled, const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  set_offline_enabled(*runtime, enabled);
  return answer(*runtime, store, true);
}

response::ControlResult offline_status_action(SettingsStore& store, const OfflineActionEnv& env) {
  const std::shared_ptr<OfflineRuntime> runtime = offline_runtime(store, env);
  if (!runtime) return unsupported();
  return answer(*runtime, store, true);
}

}  // namespace tavn
