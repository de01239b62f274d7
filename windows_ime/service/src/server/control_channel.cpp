// SPDX-License-Identifier: Apache-2.0
#include "server/control_channel.h"

#include <fmt/format.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "control/control_handlers.h"
#include "control/handler_context.h"
#include "net/cloud_restore.h"
#include "ocr/ocr_actions.h"
#include "ocr/toolbar_click.h"
#include "offline/offline_actions.h"
#include "offline/wordpack_actions.h"
#include "offline/runtime.h"
#include "server/batch_ocr_control.h"
#include "session/candidate_config.h"
#include "session/control_settings.h"
#include "session/engine_binding.h"
#include "session/panel_feeds.h"
#include "session/session_log.h"
#include "shared_state/ui_post.h"
#include "shared_state/ui_updates.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "voice/asr_file.h"

namespace tavn {
namespace {

namespace act = control_action;

inline constexpr std::string_view kAiDisabledKey = "msg.ai_disabled";
inline constexpr std::string_view kServiceDownKey = "msg.ctl.service_down";
inline constexpr std::string_view kNoTargetKey = "msg.tr.no_target";
inline constexpr std::string_view kNotAvailableKey = "msg.ctl.not_available";

// Everything a control action reaches, from the connection that asked.
struct ControlScope {
  Connection& connection;
  ServiceContext& context;

  InputSession& session() const { return *connection.session; }
  SettingsStore& store() const { return *context.settings; }
  EngineManager* engines() const { return engine_manager_of(context); }

  // The catalog text of key in the interface language the current settings choose.
  std::string text(std::string_view key) const {
    return localized_text(ui_string_tables(current_settings(store())->ui_language), key);
  }
  Response ack(std::string message = {}) const { return Response{response::ControlAck{true, std::move(message), {}}}; }
  Response refusal(std::string message) const {
    return Response{response::ControlAck{false, std::move(message), {}}};
  }
  Response refusal_text(std::string_view key) const { return refusal(text(key)); }
};

Response result(response::ControlResult answer) { return Response{std::move(answer)}; }

// Actions the clients already name but this service does not carry out yet: a refusal the
// client can show, and the connection stays open for its next request.
Response not_yet_available_result(const ControlScope& scope) {
  response::ControlResult answer;
  answer.message = scope.text(kNotAvailableKey);
  return result(std::move(answer));
}

void flush_models(const ControlScope& scope) {
  if (EngineManager* manager = scope.engines()) flush_user_models(*manager);
}

Response reload(const ControlScope& scope) {
  reload_settings(scope.store());
  if (EngineManager* manager = scope.engines()) {
    apply_candidate_config(*manager, scope.store());
    for (Language language : {Language::Mvf, Language::MnCyrl, Language::Zh}) engine_flag_update(*manager, language);
  }
  return scope.ack("已刷新设置并允许重试准备失败的词库");
}

Response activate_language(const ControlScope& scope, std::string_view lang) {
  Result<Language> stored = apply_setting_from_control(scope.context, lang);
  if (!stored) return scope.refusal(std::move(stored.error()));
  return scope.ack(language_label(ui_string_tables(current_settings(scope.store())->ui_language), *stored));
}

Response open_writing_tool(const ControlScope& scope) {
  if (!current_settings(scope.store())->ai_enabled) return scope.refusal_text(kAiDisabledKey);
  const ui_command::OpenTranslationWindow writing{.mode = kAiWritingMode};
  // For no connection in particular: the tool opens on its own, not for a session's capture.
  if (scope.context.ui && queue_ui_update(*scope.context.ui, 0, writing)) return scope.ack();
  return scope.refusal_text(kServiceDownKey);
}

Response open_batch_ocr_alone(const ControlScope& scope) {
  return Response{open_batch_ocr_action(scope.store(), batch_ocr_window_entry(scope.context.settings))};
}

Response import_batch_ocr(const ControlScope& scope, const act::ImportBatchOcrFiles& action) {
  const BatchOcrWindowEntry window = batch_ocr_window_entry(scope.context.settings);
  const BatchOcrImport import = [&](std::uint64_t account_id, std::span<const std::filesystem::path> paths) {
    return open_batch_ocr(scope.store(), window, account_id, paths);
  };
  return Response{import_batch_ocr_action(scope.store(), action, import)};
}

Response invoke_input_tool(const ControlScope& scope, const act::InvokeInputTool& action) {
  if (action.host_window != 0 && scope.context.ui &&
      toolbar_click(*scope.context.ui, action.tool, true, action.host_window)) {
    return scope.ack();
  }
  return scope.refusal_text(kNoTargetKey);
}

Response shutdown(const ControlScope& scope) {
  session_info(scope.session(), "收到控制面退出请求");
  flush_models(scope);
  if (scope.context.hub) close_event_hub(*scope.context.hub);
  if (scope.context.ui) post_ui_quit(*scope.context.ui);
  return scope.ack("服务进程正在退出");
}

Response commit_text(const ControlScope& scope, const act::CommitText& action) {
  response::ControlResult answer;
  if (!action.text.empty() && scope.context.hub &&
      scope.context.hub->push_current_event(ServerEvent{server_event::Commit{0, action.text}})) {
    answer.ok = true;
  } else {
    answer.message = scope.text(kNoTargetKey);
  }
  return result(std::move(answer));
}

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

Response run_action(const ControlScope& s, const ControlAction& action) {
  return std::visit(
      Overloaded{
          [&](const act::Status&) {
            return Response{
                response::ControlAck{true, {}, build_service_status(s.context), published_download_progress()}};
          },
          [&](const act::FlushUserModels&) {
            flush_models(s);
            return s.ack("用户模型已落盘");
          },
          [&](const act::ClearUserModel& a) { return Response{clear_user_lexicon(s.context, a.lang)}; },
          [&](const act::RemovePack& a) { return Response{remove_lexicon_files(s.context, a.lang)}; },
          [&](const act::Reload&) { return reload(s); },
          [&](const act::ActivateLang& a) { return activate_language(s, a.lang); },
          [&](const act::CloudBackup& a) { return cloud_backup_action(s.context, a.lang); },
          [&](const act::OpenWritingTool&) { return open_writing_tool(s); },
          [&](const act::OpenBatchOcr&) { return open_batch_ocr_alone(s); },
          [&](const act::ImportBatchOcrFiles& a) { return import_batch_ocr(s, a); },
          [&](const act::InvokeInputTool& a) { return invoke_input_tool(s, a); },
          [&](const act::CloudRestore& a) {
            return Response{cloud_restore(s.store(), context_engine_manager(s.context), a.lang,
                                          RestoreChoices{a.merge, a.lexicon, a.settings, a.phrases})};
          },
          [&](const act::Shutdown&) { return shutdown(s); },
          [&](const act::OfflineStatus&) { return result(offline_status_action(s.store())); },
          [&](const act::OfflineReverify&) { return not_yet_available_result(s); },
          [&](const act::OfflinePacks&) { return not_yet_available_result(s); },
          [&](const act::OfflineDownload& a) { return result(offline_download_action(s.store(), a.langs)); },
          [&](const act::OfflinePauseDownload&) { return result(offline_pause_action(s.store())); },
          [&](const act::OfflineCancelDownload&) { return result(offline_cancel_download_action(s.store())); },
          [&](const act::OfflineDeletePackages&) { return result(offline_delete_packages_action(s.store())); },
          [&](const act::OfflineSetEnabled& a) { return result(offline_set_enabled_action(s.store(), a.enabled)); },
          [&](const act::Translate& a) { return result(translate_action(s.store(), a.text, a.source, a.target)); },
          [&](const act::OfflineScreenshot& a) {
            return result(screenshot_ocr_action(s.store(), a.file_name, a.lang, a.api_base, a.account_id));
          },
          [&](const act::OcrFile& a) { return result(ocr_file_action(s.store(), a.path, a.lang, a.file_key)); },
          [&](const act::AsrFile& a) { return result(asr_file_action(s.store(), a.path, a.lang)); },
          [&](const act::CommitText& a) { return commit_text(s, a); },
          [&](const act::WordPackList& a) { return result(wordpack_list_action(s.store(), context_engine_manager(s.context), a.lang, a.refresh)); },
          [&](const act::WordPackDownload& a) { return result(wordpack_download_action(s.store(), context_engine_manager(s.context), a.lang, a.id)); },
          [&](const act::WordPackSetEnabled& a) {
            return result(wordpack_enable_action(s.store(), context_engine_manager(s.context), a.lang, a.id, a.enabled));
          },
          [&](const act::WordPackRemove& a) { return result(wordpack_remove_action(s.store(), context_engine_manager(s.context), a.lang, a.id)); },
          [&](const act::HotwordsRefresh& a) { return result(hotwords_action(s.store(), context_engine_manager(s.context), a.lang)); },
      },
      static_cast<const ControlAction::Base&>(action));
}

Response input_language(const ControlScope& scope, const request::InputLanguage& request) {
  if (request.lang) {
    if (Result<Language> stored = apply_setting_from_control(scope.context, *request.lang); !stored) {
      return scope.refusal(std::move(stored.error()));
    }
  }
  const Language current = current_input_language(*current_settings(scope.store()));
  return Response{response::InputLanguage{std::string(language_code(current))}};
}

}  // namespace

std::optional<Response> handle_control_request(Connection& connection, const Request& request) {
  if (std::holds_alternative<request::Bye>(request)) return std::nullopt;
  const ControlScope scope{connection, *connection.session->context};
  if (const auto* control = std::get_if<request::Control>(&request)) return run_action(scope, control->action);
  if (const auto* language = std::get_if<request::InputLanguage>(&request)) return input_language(scope, *language);
  return Response{response::Ack{}};
}

}  // namespace tavn
