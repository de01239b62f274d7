// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's one record of the offline OCR package: its files, what is installed, the running
// download's progress and flags, the last notice and the on/off switch. Built once at start and
// shared through a process-wide set-once cell.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ime_core/base/poison_lock.h"
#include "ipc/messages.h"
#include "offline/layout.h"
#include "offline/manifest.h"

namespace tavn {

class SettingsStore;
struct OcrKit;  // loaded by the OCR code; stays empty until then

inline constexpr std::string_view kOfflineSdkLinePrefix = "离线 SDK：";
inline constexpr std::string_view kOfflineSwitchWriteFailed = "离线开关落盘失败：";

// Read by the download thread without the runtime lock, set by the control actions.
struct DownloadControl {
  std::atomic<bool> pause{false};
  std::atomic<bool> cancel{false};
};

struct OfflineRuntime {
  OfflineLayout layout;
  std::shared_ptr<SettingsStore> settings;
  // Guards the members below but the flags inside control and kit. Never held across network
  // work or a settings write.
  std::mutex lock;
  OfflineManifest manifest;  // every change is written back with write_offline_manifest
  std::string last_source;   // "local" or "cloud" once something was recognised
  std::optional<DownloadProgress> progress;
  std::shared_ptr<DownloadControl> control;  // present while a package job runs
  std::optional<std::string> last_notice;
  std::optional<std::string> notice_detail;  // never empty when present
  bool enabled = false;                      // mirrors offline_ai_enabled
  std::shared_ptr<OcrKit> kit;               // guarded by kit_lock
  // Held while the kit is looked up or loaded, never during a recognition.
  PoisonMutex<std::monostate> kit_lock;
};

// The layout under resolve_data_root() and the runtime load_offline_state builds over it.
// Returned shared: the lock cannot move, and the runtime is shared from the start anyway.
std::shared_ptr<OfflineRuntime> offline_layout(std::shared_ptr<SettingsStore> settings);

// The start-up sequence: read the manifest, clean up retired models, keep only the OCR package's
// component and languages, write the manifest back. Never fails; problems go to the settings
// store's log as WARN lines.
std::shared_ptr<OfflineRuntime> load_offline_state(std::shared_ptr<SettingsStore> settings, OfflineLayout layout);

// Keeps only the component "ocr" and the languages "mn_cyrl" and "mvf", in their order.
void prune_to_ocr_package(OfflineManifest& manifest);

// Stores the runtime in the process-wide cell when it is empty; a later one is dropped.
void publish_offline_runtime(std::shared_ptr<OfflineRuntime> runtime);

// The published runtime, or none before start-up published one.
std::shared_ptr<OfflineRuntime> published_offline_runtime();

// A copy of the published runtime's download progress; none without a runtime or a download.
std::optional<DownloadProgress> published_download_progress();

// A plain guard: a holder that throws releases the lock on the way out and leaves the members as
// it had left them, so later holders go on with what they find.
[[nodiscard]] std::unique_lock<std::mutex> lock_offline_state(OfflineRuntime& runtime);

// Logs WARN "离线 SDK：<message>", then keeps the message as the last notice with its detail (an
// empty detail as none).
void set_offline_status(OfflineRuntime& runtime, std::string_view message, std::optional<std::string> detail);

void clear_offline_status(OfflineRuntime& runtime);

// Stores offline_ai_enabled when the settings say otherwise (a failed write is logged and the
// switch holds until the next start), then sets the runtime's flag.
void set_offline_enabled(OfflineRuntime& runtime, bool enabled);

}  // namespace tavn
