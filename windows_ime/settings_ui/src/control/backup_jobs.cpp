// SPDX-License-Identifier: Apache-2.0
#include "control/backup_jobs.h"

#include <optional>
#include <utility>

#include "control/account_session.h"
#include "control/backup_replies.h"
#include "control/backup_texts.h"
#include "control/control_reply.h"
#include "control/settings_api.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {
namespace {

constexpr std::string_view kBackupPath = "/api/v1/backup";

std::string backup_path(Language language) { return std::string(kBackupPath) + "/" + std::string(language_code(language)); }

std::string error_text(ApiError::Kind kind) { return api_error_text(ApiError{kind, {}, 0}); }

// The client of a call for the signed-in account, or the text of why there is none.
std::expected<ApiClient, std::string> signed_in_client(std::string_view api_base) {
  std::optional<std::string> token = load_account_state();
  if (!token) return std::unexpected(error_text(ApiError::Kind::SignedOut));
  if (offline_mode_switch()) return std::unexpected(error_text(ApiError::Kind::OfflineMode));
  return settings_api_client(api_base, std::move(token));
}

std::expected<JsonValue, std::string> signed_in_call(std::string_view api_base,
                                                     ApiResult (*call)(const ApiClient&, std::string_view),
                                                     std::string_view path) {
  std::expected<ApiClient, std::string> client = signed_in_client(api_base);
  if (!client) return std::unexpected(std::move(client.error()));
  ApiResult reply = call(*client, path);
  if (!reply) return std::unexpected(api_error_text(std::move(reply.error())));
  return std::move(*reply);
}

// The list after an operation, with the operation's message either way.
JobEvent list_after(std::string_view api_base, std::string message) {
  auto backups = load_backup_list(api_base);
  if (!backups) return JobEvent{std::move(message), job_event::Done{}};
  return JobEvent{std::move(message), job_event::BackupList{std::move(*backups)}};
}

}  // namespace

std::expected<std::vector<settings_model::BackupItem>, std::string> load_backup_list(std::string_view api_base) {
  auto reply = signed_in_call(api_base, get_json, kBackupPath);
  if (!reply) return std::unexpected(std::move(reply.error()));
  return read_backup_list(*reply);
}

JobEvent backup_list_job(std::string_view api_base) { return list_after(api_base, std::string()); }

JobEvent delete_backup_job(std::string_view api_base, std::string done_text, Language language) {
  auto deleted = signed_in_call(api_base, delete_json, backup_path(language));
  return list_after(api_base, deleted ? std::move(done_text) : std::move(deleted.error()));
}

JobEvent backup_history_job(std::string_view api_base, Language language) {
  auto reply = signed_in_call(api_base, get_json, backup_path(language) + "/history");
  std::vector<std::string> rows;
  if (reply) {
    rows = backup_history_rows(current_ui_string_tables(), language, read_backup_history(*reply));
  } else {
    rows.push_back(std::move(reply.error()));
  }
  return JobEvent{std::string(), job_event::BackupHistory{settings_model::BackupHistory{language, std::move(rows)}}};
}

JobEvent backup_now_job(const ControlRoute& route, std::string_view api_base, Language language) {
  auto ack = control_ack_reply(route, control_action::CloudBackup{std::string(language_code(language))});
  return list_after(api_base, ack ? std::move(ack->message) : std::move(ack.error()));
}

}  // namespace tavn::settings_control
