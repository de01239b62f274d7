// SPDX-License-Identifier: Apache-2.0
#include <memory>

#include "engine_mgr/engine_manager.h"
#include "scripted_pages/test_service_context.h"

namespace tavn::testdata {

std::shared_ptr<EngineManager> make_test_engine_manager(const std::filesystem::path& data_folder, LogSink& log) {
  EngineManagerEnv env;
  // The test owns the sink and outlives the manager.
  env.log = std::shared_ptr<LogSink>(&log, [](LogSink*) {});
  return std::make_shared<EngineManager>(PackDirs{data_folder / "bundle", data_folder / "packs"}, std::move(env));
}

}  // namespace tavn::testdata
