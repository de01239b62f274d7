#pragma once
// The steps of a cloud backup of one language: what the request must bring and the backup needs,
// the personal lexicon it carries, the document, and its upload with the account's token.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ipc/messages.h"
#include "language/language.h"
#include "net/api_agent.h"
#include "net/api_error.h"
#include "net/api_url.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// What a backup needs once the request has passed its checks.
struct BackupMaterial {
  Language language = Language::Zh;
  std::string bearer_token;
  std::string api_base;  // without a trailing "/"
};

// The material, or the whole answer to send instead.
using BackupPreparation = std::variant<BackupMaterial, response::ControlAck>;

// Refuses a language other than mvf, mn_cyrl and zh ("未知语种码：<lang>"), offline mode and a
// user who is not signed in (their network texts); else the material from the current settings.
BackupPreparation prepare_cloud_backup(SettingsStore& store, std::string_view lang);

// The language's personal lexicon as its model store holds it (a user model's JSON text); none
// without a loaded engine or a stored model.
std::optional<std::string> apply_lexicon_snapshot(EngineManager& manager, Language language);

// The document uploaded for the language.
std::expected<std::string, ApiError> build_backup_document(std::string_view lang,
                                                           const std::optional<std::string>& lexicon_snapshot,
                                                           const BackupMaterial& material,
                                                           std::string_view serialized_phrases);

// POSTs the JSON document to endpoint with the bearer token; the server's refusal as its ApiError.
std::expected<void, ApiError> upload_backup(ApiAgent& agent, const std::string& endpoint, std::string document,
                                            const std::string& bearer_token);

}  // namespace tavn
