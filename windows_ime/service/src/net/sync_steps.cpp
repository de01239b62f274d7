// SPDX-License-Identifier: Apache-2.0
#include "net/sync_steps.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "net/backup_document.h"
#include "net/backup_upload.h"
#include "net/lexicon_snapshot.h"
#include "net/sync_items.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

std::int64_t unix_now(const SyncPass& pass) { return unix_seconds(pass.clock()); }

}  // namespace

void probe_sync_health(const SyncPass& pass, SyncHandle& handle, SyncWorkerMemory& memory, const std::string& token) {
  if (memory.probed_token == token) return;
  ApiResult answer = get_json(pass.client, "/api/v1/sync/health");
  SyncHealth found;
  if (answer) {
    found = read_sync_health_answer(*answer);
  } else if (answer.error().kind != ApiError::Kind::Service || answer.error().status != 404) {
    pass.log.write(LogLevel::Warn, "同步能力探测失败：" + net_error_text(answer.error()));
    return;
  }
  if (auto health = handle.health.lock()) **health = found;
  pass.log.write(LogLevel::Info, "同步能力探测：" + sync_health_text(found));
  memory.probed_token = token;
}

void refresh_device_names(SyncPass& pass) {
  if (!pass.health.devices) return;
  if (!pass.state.device_names.empty() && !pass.requests.has_notice(SyncNotice::Kind::Devices)) return;
  ApiResult answer = get_json(pass.client, "/api/v1/devices");  // nothing is sent in offline mode
  if (!answer) return;
  std::vector<std::pair<std::string, std::string>> labels;
  if (const std::vector<JsonValue>* items = answer_items(*answer)) {
    for (const DeviceEntry& device : read_device_entries(*items)) labels.emplace_back(device.device_id, device_label(device));
  }
  std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<std::string, std::string> names;
  for (auto& [id, label] : labels) names[id] = std::move(label);  // a later entry of one id wins
  pass.state.device_names = std::move(names);
  pass.write_state();
}

void run_auto_backup(SyncPass& pass, SettingsStore& store, EngineManager& manager, SyncWorkerMemory& memory) {
  if (!pass.settings->auto_backup) return;
  const std::int64_t now = unix_now(pass);
  const auto last = static_cast<std::int64_t>(std::min<std::uint64_t>(pass.state.last_auto_backup, INT64_MAX));
  if (now - last < kAutoBackupInterval) return;  // a time in the future counts as none passed
  if (memory.auto_backup_failed_at && now - *memory.auto_backup_failed_at < kAutoBackupRetryAfter &&
      now >= *memory.auto_backup_failed_at) {
    return;
  }
  const std::vector<BackupPhrase> phrases = backup_phrases(store);
  bool failed = false;
  const auto report_failure = [&](Language language, const ApiError& error) {
    pass.log.write(LogLevel::Warn, fmt::format("{} 自动备份失败：{}", language_code(language), net_error_text(error)));
    failed = true;
  };
  for (Language language : {Language::Mvf, Language::MnCyrl, Language::Zh}) {
    auto lexicon = export_lexicon_snapshot(manager, language);
    if (!lexicon) {
      // Logged by the export; backing up without the lexicon would replace the cloud's with none.
      failed = true;
      continue;
    }
    if (!*lexicon) continue;
    const std::string code(language_code(language));
    auto archive = build_backup_document(code, **lexicon, *pass.settings, phrases, pass.clock());
    if (!archive) {
      report_failure(language, ApiError{ApiError::Kind::InvalidResponse, archive.error(), 0});
      continue;
    }
    auto uploaded = upload_backup(pass.client, language, archive->bytes, archive->checksum, pass.device_id);
    if (!uploaded) {
      report_failure(language, uploaded.error());
      continue;
    }
    pass.log.write(LogLevel::Info, "每周自动备份完成：" + code);
  }
  if (failed) {
    memory.auto_backup_failed_at = now;
    return;
  }
  memory.auto_backup_failed_at.reset();
  pass.state.last_auto_backup = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0));
  pass.write_state();
}

}  // namespace tavn
