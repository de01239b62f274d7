// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate configuration every loaded engine queries with, from the settings and the
// client configuration.
#include <cstdint>
#include <string_view>

namespace tavn {

class EngineManager;
class SettingsStore;

// The recall flags, phrase_in_complete, learning_enabled and incognito of the current settings,
// then the client configuration's candidate settings.
void apply_candidate_config(EngineManager& manager, SettingsStore& store);

// The engine manager's candidate_config_update with the four values.
void candidate_config_update(EngineManager& manager, std::uint32_t recall_flags, bool phrase_in_complete,
                             bool learning_enabled, bool incognito);

}  // namespace tavn
