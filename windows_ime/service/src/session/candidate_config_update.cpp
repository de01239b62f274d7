// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_config.h"

#include "engine_mgr/engine_manager.h"

namespace tavn {

void candidate_config_update(EngineManager& manager, std::uint32_t recall_flags, bool phrase_in_complete,
                             bool learning_enabled, bool incognito) {
  CandidateConfig config;
  config.recall_mask = recall_flags;
  config.phrase_in_complete = phrase_in_complete;
  config.learning_enabled = learning_enabled;
  config.incognito = incognito;
  candidate_config_update(manager, config);
}

}  // namespace tavn
