// SPDX-License-Identifier: Apache-2.0
#include "net/cloud_restore.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/api_agent.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "net/backup_reader.h"
#include "net/download_answer.h"
#include "net/sha256_hex.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "platform/http_headers.h"

namespace tavn {

namespace {

constexpr std::string_view kSeparator = " · ";

// Either what the server's answer failed with or the text that refused the backup.
using RestoreFailure = std::variant<ApiError, std::string>;

std::string failure_text(const RestoreFailure& failure) {
  if (const auto* error = std::get_if<ApiError>(&failure)) return net_error_text(*error);
  return std::get<std::string>(failure);
}

response::ControlAck answer(const BackupMaterial& material, bool ok, const std::vector<std::string>& messages) {
  std::string text = language_label(material.tables, material.language);
  text += kSeparator;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) text += kSeparator;
    text += messages[i];
  }
  return response::ControlAck{ok, std::move(text), {}};
}

// Steps from the download to the plan; writes nothing.
std::expected<RestorePlan, RestoreFailure> fetch_plan(SettingsStore& store, const BackupMaterial& material,
                                                      const RestoreLimits& limits) {
  HttpClientOptions options = api_agent_options();
  options.body_limit = limits.download;
  auto agent = std::make_shared<ApiAgent>([&store] { return ui_language_code(current_settings(store)->ui_language); },
                                          std::move(options));
  const ApiClient client = join_api_url(material.settings->api_base_url, material.bearer_token, std::move(agent));
  if (offline_mode_switch()) return std::unexpected(ApiError{ApiError::Kind::OfflineMode, {}, 0});

  HttpRequest request;
  request.method = "GET";
  request.url = client.url(backup_path(material.language));
  set_request_header(request, "authorization", "Bearer " + material.bearer_token);
  const HttpOutcome outcome = client.agent->send(std::move(request));
  if (!outcome) return std::unexpected(ApiError{ApiError::Kind::Network, outcome.error().text, 0});
  const HttpResponse& response = *outcome;
  if (response.status == 404) {
    return std::unexpected(ApiError{ApiError::Kind::Service, std::string(kNoCloudBackupText), 404});
  }
  const std::optional<std::string> checksum = announced_checksum(response);
  if (response.status < 200 || response.status > 299) return std::unexpected(refused_answer(response));
  if (response.body_too_long) return std::unexpected(std::string(kArchiveTooLargeText));
  if (checksum && sha256_hex(response.body) != *checksum) {
    return std::unexpected(ApiError{ApiError::Kind::InvalidResponse, std::string(kBackupChecksumMismatchText), 0});
  }
  auto plan = read_backup_archive(response.body, limits.unpack);
  if (!plan) return std::unexpected(std::move(plan.error()));
  return std::move(*plan);
}

}  // namespace

response::ControlAck restore_prepared_backup(SettingsStore& store, EngineManager& manager,
                                             const BackupMaterial& material, const RestoreChoices& choices,
                                             const RestoreLimits& limits) {
  if (!choices.lexicon && !choices.settings && !choices.phrases) {
    return answer(material, false, {localized_text(material.tables, kRestoreNoChangesKey)});
  }
  // The token checked by the preparation must still be the account's, or the download would be
  // made for one account and written under another.
  const std::optional<AccountIdentity> account = current_account_identity(store);
  if (!account || account->access_token != material.bearer_token) {
    return answer(material, false, {localized_text(material.tables, "msg.need_login")});
  }
  auto plan = fetch_plan(store, material, limits);
  if (!plan) return answer(material, false, {failure_text(plan.error())});

  // Held until the parts are written, so that a sign-out or a switch waits for the restore.
  auto held = current_account_state(store, *account);
  if (!held) return answer(material, false, {std::move(held.error())});
  std::vector<std::string> messages;
  auto restored = restore_settings(store, manager, material.language, *plan, choices, material.tables, messages);
  if (!restored) messages.push_back(std::move(restored.error()));
  return answer(material, restored.has_value(), messages);
}

response::ControlAck cloud_restore(SettingsStore& store, EngineManager& manager, std::string_view lang,
                                   const RestoreChoices& choices, const RestoreLimits& limits) {
  BackupPreparation prepared = prepare_cloud_backup(store, lang);
  if (auto* refusal = std::get_if<response::ControlAck>(&prepared)) return std::move(*refusal);
  return restore_prepared_backup(store, manager, std::get<BackupMaterial>(prepared), choices, limits);
}

}  // namespace tavn
