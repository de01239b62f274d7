#pragma once
// The candidate configuration every loaded engine queries with, from the settings and the
// client configuration.
#include <cstdint>
#include <string_view>

namespace tavn {

class EngineManager;
class SettingsStore;

inline constexpr std::string_view kCandidateConfigNotStarted = "候选配置未开始：{}";

// The recall flags, phrase_in_complete, learning_enabled and incognito of the current settings,
// then the client configuration's candidate settings.
void apply_candidate_config(EngineManager& manager, SettingsStore& store);

// Nothing when the four values are stored already and no engine is loaded. Otherwise every loaded
// engine's candidate-configuration lock must be intact (else a WARN and nothing changes) before the
// values are stored and pushed to the engines.
void candidate_config_update(EngineManager& manager, std::uint32_t recall_flags, bool phrase_in_complete,
                             bool learning_enabled, bool incognito);

}  // namespace tavn
