// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine manager as the service's start makes it, apart from the settings store's headers,
// which cannot share a file with the engine manager's.
#include <memory>

#include "log/log_sink.h"
#include "pack_install/pack_install.h"

namespace tavn {

class EngineManager;
class SettingsStore;

// The manager's threads log to log, which it keeps alive. The hot-word overlay provider over the
// installed packs and store is in the manager before any load, so the zh load that preload_zh
// starts at once gets its overlays too.
std::shared_ptr<EngineManager> start_engine_manager(PackDirs dirs, bool preload_zh, std::shared_ptr<LogSink> log,
                                                    std::shared_ptr<SettingsStore> store);

}  // namespace tavn
