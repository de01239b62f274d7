// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_config.h"

#include "net/client_candidate_config.h"
#include "session/session_life.h"
#include "store/settings_store.h"

namespace tavn {

void apply_candidate_config(EngineManager& manager, SettingsStore& store) {
  const std::shared_ptr<const Settings> settings = current_settings(store);
  candidate_config_update(manager, recall_flags(*settings), settings->phrase_in_complete,
                          settings->learning_enabled, settings->incognito);
  apply_client_candidate_config(manager, *current_client_config(store));
}

}  // namespace tavn
