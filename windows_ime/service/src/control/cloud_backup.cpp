// SPDX-License-Identifier: Apache-2.0
#include <chrono>
#include <vector>

#include "control/control_handlers.h"
#include "control/handler_context.h"
#include "net/backup_document.h"
#include "net/backup_upload.h"
#include "net/lexicon_snapshot.h"
#include "net/sync_handle.h"
#include "session/input_session.h"
#include "store/phrase_store.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

namespace {

response::ControlAck failed(std::string message) { return response::ControlAck{false, std::move(message), {}}; }

}  // namespace

Response cloud_backup_action(ServiceContext& context, std::string_view lang) {
  SettingsStore& store = *context.settings;
  BackupPreparation prepared = prepare_cloud_backup(store, lang);
  if (auto* answer = std::get_if<response::ControlAck>(&prepared)) return std::move(*answer);
  const BackupMaterial& material = std::get<BackupMaterial>(prepared);

  EngineManager& manager = context_engine_manager(context);
  flush_user_models(manager);
  // A failed export must not replace the lexicon in the cloud with an empty one; only a language
  // that has none is backed up without it.
  auto lexicon = export_lexicon_snapshot(manager, material.language);
  if (!lexicon) return failed(std::move(lexicon.error()));
  const std::vector<BackupPhrase> phrases = backup_phrases(store);
  const std::string device_id = sync_device_id(store);
  auto archive = build_backup_document(language_code(material.language), lexicon->value_or(""), *material.settings,
                                       phrases, std::chrono::system_clock::now());
  if (!archive) return failed(net_error_text(ApiError{ApiError::Kind::InvalidResponse, archive.error(), 0}));
  const ApiClient client = join_api_url(material.settings->api_base_url, material.bearer_token, api_agent(store));
  auto uploaded = upload_backup(client, material.language, archive->bytes, archive->checksum, device_id);
  if (!uploaded) return failed(net_error_text(uploaded.error()));
  return response::ControlAck{true, backup_done_message(material.tables, material.language), {}};
}

}  // namespace tavn
