// SPDX-License-Identifier: Apache-2.0
#include "net/backup_upload.h"

#include <fmt/format.h>

#include <optional>

#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"
#include "platform/http_headers.h"

namespace tavn {

namespace {

std::optional<Language> backup_language(std::string_view code) {
  for (Language language : {Language::Zh, Language::MnCyrl, Language::Mvf}) {
    if (language_code(language) == code) return language;
  }
  return std::nullopt;
}

response::ControlAck refused(std::string message) { return response::ControlAck{false, std::move(message), {}}; }

}  // namespace

BackupPreparation prepare_cloud_backup(SettingsStore& store, std::string_view lang) {
  const std::optional<Language> language = backup_language(lang);
  if (!language) return refused(fmt::format("未知语种码：{}", lang));
  std::shared_ptr<const Settings> settings = current_settings(store);
  const UiTables tables = ui_string_tables(settings->ui_language);
  if (settings->offline_mode) return refused(localized_text(tables, "msg.offline_mode_on"));
  std::optional<std::string> token = signed_in_account(store);
  if (!token) return refused(localized_text(tables, "msg.need_login"));
  return BackupMaterial{*language, std::move(settings), std::move(*token), tables};
}

std::vector<BackupPhrase> backup_phrases(const SettingsStore& store) {
  std::vector<BackupPhrase> phrases;
  const std::shared_ptr<const PhraseTable> table = current_phrases(store);
  if (!table) return phrases;
  phrases.reserve(table->size());
  for (const auto& [id, entry] : *table) {
    phrases.push_back(BackupPhrase{entry.id, entry.text, entry.shortcut, entry.sort_order, entry.pinned});
  }
  return phrases;
}

std::string backup_done_message(const UiTables& tables, Language language) {
  const std::string text = localized_text(tables, "msg.backup_done");
  const std::string label = language_label(tables, language);
  if (text.find("{}") == std::string::npos) return text + " " + label;
  return fill_placeholders(text, {label});
}

std::string backup_path(Language language) { return fmt::format("/api/v1/backup/{}", language_code(language)); }

std::expected<void, ApiError> upload_backup(const ApiClient& client, Language language, const std::string& archive,
                                            std::string_view checksum, std::string_view device_id) {
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});
  HttpRequest request;
  request.method = "PUT";
  request.url = client.url(backup_path(language));
  set_request_header(request, "authorization", "Bearer " + client.token.value_or(""));
  set_request_header(request, "content-type", "application/octet-stream");
  set_request_header(request, "x-sha256", std::string(checksum));
  set_request_header(request, "x-device-id", std::string(device_id));
  request.body = archive;
  auto checked = check_response(client.agent->send(std::move(request)));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return {};
}

}  // namespace tavn
