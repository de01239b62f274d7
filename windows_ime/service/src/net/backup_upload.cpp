#include "net/backup_upload.h"

#include <fmt/format.h>

#include "ipc/unbuilt_actions.h"
#include "store/settings_store.h"
#include "store/signed_in_account.h"

namespace tavn {

namespace {

std::optional<Language> backup_language(std::string_view code) {
  for (Language language : {Language::Mvf, Language::MnCyrl, Language::Zh}) {
    if (language_code(language) == code) return language;
  }
  return std::nullopt;
}

response::ControlAck refused(std::string_view message) { return response::ControlAck{false, std::string(message), {}}; }

}  // namespace

BackupPreparation prepare_cloud_backup(SettingsStore& store, std::string_view lang) {
  const std::optional<Language> language = backup_language(lang);
  if (!language) return refused(fmt::format("未知语种码：{}", lang));
  if (offline_mode_switch()) return refused(kOfflineModeText);
  std::optional<std::string> token = signed_in_account(store);
  if (!token) return refused(kSignedOutText);
  std::string base = current_settings(store)->api_base_url;
  while (base.ends_with('/')) base.pop_back();
  return BackupMaterial{*language, std::move(*token), std::move(base)};
}

std::expected<void, ApiError> upload_backup(ApiAgent& agent, const std::string& endpoint, std::string document,
                                            const std::string& bearer_token) {
  HttpRequest request;
  request.method = "POST";
  request.url = endpoint;
  request.headers.emplace_back("Content-Type", "application/json");
  request.headers.emplace_back("Authorization", "Bearer " + bearer_token);
  request.body = std::move(document);
  auto checked = check_response(agent.send(std::move(request)));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return {};
}

std::expected<std::string, ApiError> build_backup_document(std::string_view, const std::optional<std::string>&,
                                                           const BackupMaterial&, std::string_view) {
  // The document's form belongs to the backup service, which is not built yet.
  return std::unexpected(ApiError{ApiError::Kind::Message, std::string(kNotYetAvailable), 0});
}

}  // namespace tavn
