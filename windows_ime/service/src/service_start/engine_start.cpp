// SPDX-License-Identifier: Apache-2.0
#include "service_start/engine_start.h"

#include <utility>

#include "engine_mgr/engine_manager.h"
#include "service_start/hotword_overlays.h"

namespace tavn {

std::shared_ptr<EngineManager> start_engine_manager(PackDirs dirs, bool preload_zh, std::shared_ptr<LogSink> log,
                                                    std::shared_ptr<SettingsStore> store) {
  ManagerSetup setup;
  setup.observer = hotword_overlay_provider(dirs.installed_root, std::move(store));
  setup.dirs = std::move(dirs);
  setup.preload_zh = preload_zh;
  EngineManagerEnv env;
  env.log = std::move(log);
  return new_engine_manager(std::move(setup), std::move(env));
}

}  // namespace tavn
