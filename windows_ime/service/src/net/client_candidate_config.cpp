// SPDX-License-Identifier: Apache-2.0
#include "net/client_candidate_config.h"

#include <memory>
#include <utility>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/recall_application.h"

namespace tavn {

void apply_client_candidate_config(EngineManager& manager, ClientConfig policy) {
  auto held = manager.candidate_config.write();
  if (!held) return;
  CandidateConfig& config = **held;
  const std::vector<std::shared_ptr<NativeEngine>> engines = loaded_engines(manager);
  if (policy == *config.installed_policy && !any_engine_needs_options(engines)) return;
  std::optional<std::vector<CandidateConfigLock::WriteGuard>> locks = lock_every_candidate_config(engines);
  if (!locks) {
    manager.env.log->write(LogLevel::Warn, std::string("客户端配置未开始：") + std::string(kCandidateConfigLockBroken));
    return;
  }
  config.installed_policy = std::make_shared<const ClientConfig>(std::move(policy));
  apply_engine_options(config, *config.installed_policy, engines, *locks, *manager.env.log);
}

}  // namespace tavn
