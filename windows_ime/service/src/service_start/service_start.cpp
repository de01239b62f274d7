// SPDX-License-Identifier: Apache-2.0
#include "service_start/service_start.h"

#include <fmt/format.h>

#include <utility>

#include "control/control_handlers.h"
#include "data_load/load_data_dir.h"
#include "dirs/install_dirs.h"
#include "dirs/runtime_dir.h"
#include "ipc/pipe_name.h"
#include "log/service_log.h"
#include "net/client_config_worker.h"
#include "net/crash_upload.h"
#include "net/sync_workers.h"
#include "ocr/screen_ocr.h"
#include "offline/runtime.h"
#include "platform/tls_provider.h"
#include "service_start/config_watch.h"
#include "service_start/engine_start.h"
#include "session/candidate_config.h"
#include "session/service_context.h"
#include "session/shared_records.h"
#include "session/voice_requests.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

std::optional<std::filesystem::path> service_pipe(const ServiceStartOptions& options, LogSink& log) {
  if (options.pipe) return options.pipe;
  // Checked now, not as some earlier caller found it.
  const Result<std::filesystem::path> folder = resolve_runtime_dir();
  if (!folder) {
    report_error(log, std::string(kPipeFolderRefused) + folder.error());
    return std::nullopt;
  }
  return pipe_socket_path(*folder);
}

}  // namespace

RunningService start_service(ServiceStartOptions options) {
  if (!options.log) options.log = std::make_shared<ServiceLogSink>();
  LogSink& log = *options.log;
  std::shared_ptr<SettingsStore> settings =
      options.data ? load_data_dir(*options.data, log) : load_data_files(log);
  if (options.crash_upload) (void)start_crash_upload(*settings);

  PackDirs packs = options.packs ? std::move(*options.packs) : PackDirs{pack_source_dir_taken_once(), packs_dir()};
  const Language language = current_input_language(*current_settings(*settings));
  const std::filesystem::path installed_root = packs.installed_root;
  const std::filesystem::path bundle = packs.bundle_dir;
  std::shared_ptr<EngineManager> manager =
      start_engine_manager(std::move(packs), language == Language::Zh, options.log, settings);
  apply_candidate_config(*manager, *settings);
  log.write(LogLevel::Info, fmt::format(fmt::runtime(kPackFoldersLine), installed_root.string(), bundle.string()));
  install_tls_provider();
  start_client_config_worker(settings, manager);
  std::shared_ptr<SyncHandle> sync = start_sync_workers(settings, manager);
  set_sync_handle(*settings, sync);
  // A caller that names the data files keeps the offline package beside them, not in the user's data root.
  std::shared_ptr<OfflineRuntime> offline =
      options.data ? load_offline_state(settings, offline_layout_under(options.data->settings.parent_path()))
                   : offline_layout(settings);
  publish_offline_runtime(std::move(offline));

  std::shared_ptr<EventHub> hub = new_event_hub();
  std::shared_ptr<UiHandle> ui = new_ui_handle(hub, language);
  (void)start_config_watch(settings, ui);
  RunningService service;
  service.engines = manager;
  service.sync = std::move(sync);
  service.context = make_service_context(manager, std::move(ui), settings, std::move(hub));
  use_system_voice_launcher(*service.context);
  service.context->screen_ocr = system_screen_ocr();
  if (std::optional<std::filesystem::path> pipe = service_pipe(options, log)) {
    log.write(LogLevel::Info, fmt::format(fmt::runtime(kPipeNameLine), pipe->string()));
    service.stop = start_accept_thread(*pipe, service.context, std::move(options.server));
  }
  return service;
}

void shutdown_service(RunningService& service) {
  if (service.stop) service.stop->store(true);
  if (!service.context) return;
  if (service.context->hub) close_event_hub(*service.context->hub);
  if (service.sync) stop_sync_workers(*service.sync);
  if (service.context->settings) {
    service.context->settings->watcher_stop.store(true);
    service.context->settings->shutting_down.store(true);
  }
  if (service.engines) flush_user_models(*service.engines);
}

}  // namespace tavn
