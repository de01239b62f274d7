// The engine manager half of the client-configuration worker's tests (worker_engines.h).
#include "worker_engines.h"

#include "engine_mgr/engine_manager.h"

namespace tavn::testdata {

std::shared_ptr<EngineManager> empty_engine_manager(const std::filesystem::path& dir, std::shared_ptr<LogSink> log) {
  EngineManagerEnv env;
  env.log = std::move(log);
  return std::make_shared<EngineManager>(PackDirs{dir / "bundle", dir / "packs"}, std::move(env));
}

ClientConfig installed_policy_of(EngineManager& manager) { return *(*manager.candidate_config.read())->installed_policy; }

}  // namespace tavn::testdata
