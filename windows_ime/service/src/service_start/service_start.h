// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service process's one start-up and its matching shutdown: the data store read, the engine
// manager, the UI host and the service-wide context made over them, and the socket served.
#include <filesystem>
#include <memory>
#include <optional>

#include "log/log_sink.h"
#include "net/sync_handle.h"
#include "pack_install/pack_install.h"
#include "server/server.h"
#include "session/input_session.h"
#include "store/settings_store.h"

namespace tavn {

class EngineManager;

inline constexpr std::string_view kPipeNameLine = "管道：{}";
// The installed-packs folder, then the folder the packs are installed from.
inline constexpr std::string_view kPackFoldersLine = "词库根目录：{}；分发包目录：{}";

struct ServiceStartOptions {
  // Every line of the service (none: the service log); kept as long as the engine manager is.
  std::shared_ptr<LogSink> log;
  // none: the files of the data folder
  std::optional<DataPaths> data;
  // none: the shipped packs and the data folder's "packs"
  std::optional<PackDirs> packs;
  // none: this user's socket in the runtime folder
  std::optional<std::filesystem::path> pipe;
  PipeServerOptions server;
  // Starts tavn-crash-report over the store: only for a store kept until the process ends, as the
  // service program's is.
  bool crash_upload = false;
};

struct RunningService {
  std::shared_ptr<ServiceContext> context;
  std::shared_ptr<EngineManager> engines;
  // none: no socket is served (the runtime folder was refused)
  StopFlag stop;
  // tavn-sync and tavn-sync-ws wait on it.
  std::shared_ptr<SyncHandle> sync;
};

// In order: the data files, tavn-crash-report when asked for, the engine manager with the hot-word overlay provider (before the zh
// load when zh is the input language) and the candidate options, the pack folders logged, TLS,
// tavn-client-config, the sync workers, the offline state, the event hub, the UI host and
// tavn-config-watch over it, the context, the socket served.
RunningService start_service(ServiceStartOptions options);

// The stop flag set (the accept loop stops at its next client), the event hub closed (every
// poller woken, nothing queued any more), the sync workers stopped and woken, the settings
// watcher told to stop, then every loaded
// language's user model persisted.
void shutdown_service(RunningService& service);

}  // namespace tavn
