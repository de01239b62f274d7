#pragma once
// The engine manager as the service's start makes it, apart from the settings store's headers,
// which cannot share a file with the engine manager's.
#include <memory>

#include "log/log_sink.h"
#include "pack_install/pack_install.h"

namespace tavn {

class EngineManager;

// The manager's threads log to log, which it keeps alive; preload_zh starts the zh load at once.
std::shared_ptr<EngineManager> start_engine_manager(PackDirs dirs, bool preload_zh, std::shared_ptr<LogSink> log);

}  // namespace tavn
