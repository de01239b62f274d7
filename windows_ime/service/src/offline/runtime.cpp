// SPDX-License-Identifier: Apache-2.0
#include "offline/runtime.h"

#include <algorithm>
#include <utility>

#include "dirs/install_dirs.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

// Readers see nothing or the whole runtime: it is complete before it is put in the cell.
struct RuntimeCell {
  std::mutex mutex;
  std::shared_ptr<OfflineRuntime> runtime;
};

RuntimeCell& runtime_cell() {
  static RuntimeCell cell;
  return cell;
}

}  // namespace

std::shared_ptr<OfflineRuntime> offline_layout(std::shared_ptr<SettingsStore> settings) {
  return load_offline_state(std::move(settings), offline_layout_under(resolve_data_root()));
}

void prune_to_ocr_package(OfflineManifest& manifest) {
  std::erase_if(manifest.installed, [](const auto& component) { return component.first != kOcrComponent; });
  std::erase_if(manifest.langs, [](const std::string& lang) { return !is_offline_language(lang); });
}

std::shared_ptr<OfflineRuntime> load_offline_state(std::shared_ptr<SettingsStore> settings, OfflineLayout layout) {
  LogSink& log = settings->log;
  OfflineManifest manifest = load_offline_manifest(layout.manifest);
  if (auto cleaned = clean_retired_models(layout); !cleaned) {
    log.write(LogLevel::Warn, std::string(kRetiredModelCleanupFailed) + cleaned.error());
  }
  prune_to_ocr_package(manifest);
  // Also when nothing changed: a bad file is replaced by the defaults this way.
  if (auto written = write_offline_manifest(manifest, layout.manifest); !written) {
    log.write(LogLevel::Warn, written.error());
  }
  auto runtime = std::make_shared<OfflineRuntime>();
  runtime->layout = std::move(layout);
  runtime->manifest = std::move(manifest);
  runtime->enabled = current_settings(*settings)->offline_ai_enabled;
  runtime->settings = std::move(settings);
  return runtime;
}

void publish_offline_runtime(std::shared_ptr<OfflineRuntime> runtime) {
  RuntimeCell& cell = runtime_cell();
  std::shared_ptr<OfflineRuntime> dropped;
  {
    std::lock_guard guard(cell.mutex);
    if (cell.runtime) {
      dropped = std::move(runtime);  // released outside the lock
    } else {
      cell.runtime = std::move(runtime);
    }
  }
}

std::shared_ptr<OfflineRuntime> published_offline_runtime() {
  RuntimeCell& cell = runtime_cell();
  std::lock_guard guard(cell.mutex);
  return cell.runtime;
}

std::optional<DownloadProgress> published_download_progress() {
  const std::shared_ptr<OfflineRuntime> runtime = published_offline_runtime();
  if (!runtime) return std::nullopt;
  const auto guard = lock_offline_state(*runtime);
  return runtime->progress;
}

std::unique_lock<std::mutex> lock_offline_state(OfflineRuntime& runtime) { return std::unique_lock(runtime.lock); }

void set_offline_status(OfflineRuntime& runtime, std::string_view message, std::optional<std::string> detail) {
  runtime.settings->log.write(LogLevel::Warn, std::string(kOfflineSdkLinePrefix) + std::string(message));
  if (detail && detail->empty()) detail.reset();
  const auto guard = lock_offline_state(runtime);
  runtime.last_notice = std::string(message);
  runtime.notice_detail = std::move(detail);
}

void clear_offline_status(OfflineRuntime& runtime) {
  const auto guard = lock_offline_state(runtime);
  runtime.last_notice.reset();
  runtime.notice_detail.reset();
}

void set_offline_enabled(OfflineRuntime& runtime, bool enabled) {
  // The settings store's locks are never entered with the runtime lock held.
  SettingsStore& store = *runtime.settings;
  const std::shared_ptr<const Settings> current = current_settings(store);
  if (current->offline_ai_enabled != enabled) {
    Settings changed = *current;
    changed.offline_ai_enabled = enabled;
    if (auto stored = update_settings(store, *current, changed); !stored) {
      store.log.write(LogLevel::Warn, std::string(kOfflineSwitchWriteFailed) + stored.error());
    }
  }
  const auto guard = lock_offline_state(runtime);
  runtime.enabled = enabled;
}

}  // namespace tavn
