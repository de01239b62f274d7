#include <fmt/format.h>

#include <variant>

#include "control/control_handlers.h"
#include "control/handler_context.h"
#include "net/backup_upload.h"
#include "phrase/phrase_file.h"
#include "session/input_session.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

std::string backup_endpoint_path(Language language) { return fmt::format("/api/v1/backup/{}", language_code(language)); }

Response cloud_backup_action(ServiceContext& context, std::string_view lang) {
  SettingsStore& store = *context.settings;
  BackupPreparation prepared = prepare_cloud_backup(store, lang);
  if (auto* answer = std::get_if<response::ControlAck>(&prepared)) return std::move(*answer);
  const BackupMaterial& material = std::get<BackupMaterial>(prepared);
  EngineManager& manager = context_engine_manager(context);
  flush_user_models(manager);
  const std::optional<std::string> snapshot = apply_lexicon_snapshot(manager, material.language);
  const std::string phrases = phrases_file_text(*current_phrases(store));
  auto document = build_backup_document(language_code(material.language), snapshot, material, phrases);
  if (!document) return response::ControlAck{false, net_error_text(document.error()), {}};
  auto agent = api_agent(store);
  auto uploaded = upload_backup(*agent, api_url(material.api_base, backup_endpoint_path(material.language)),
                                std::move(*document), material.bearer_token);
  if (!uploaded) return response::ControlAck{false, net_error_text(uploaded.error()), {}};
  const UiTables tables = ui_string_tables(current_settings(store)->ui_language);
  return response::ControlAck{
      true, fill_placeholders(localized_text(tables, "msg.backup_done"), {language_label(tables, material.language)}),
      {}};
}

}  // namespace tavn
