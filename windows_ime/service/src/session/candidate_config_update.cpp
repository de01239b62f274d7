#include "session/candidate_config.h"

#include <fmt/format.h>

#include <memory>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"

namespace tavn {
namespace {

struct LoadedEngines {
  std::vector<std::shared_ptr<NativeEngine>> engines;
  bool any = false;  // a slot with a broken lock counts as holding one
};

LoadedEngines engines_to_update(EngineManager& manager) {
  LoadedEngines loaded;
  std::vector<std::shared_ptr<EngineSlot>> slots;
  if (auto table = manager.slots.lock()) {
    for (const auto& [language, slot] : **table) slots.push_back(slot);
  } else {
    loaded.any = true;
  }
  for (const auto& slot : slots) {
    auto state = slot->engine_state.lock();
    if (!state) {
      loaded.any = true;
      continue;
    }
    if ((*state)->kind == EngineStateKind::Loaded && (*state)->engine) {
      loaded.engines.push_back((*state)->engine);
      loaded.any = true;
    }
  }
  return loaded;
}

}  // namespace

void candidate_config_update(EngineManager& manager, std::uint32_t recall_flags, bool phrase_in_complete,
                             bool learning_enabled, bool incognito) {
  const CandidateConfig config{recall_flags, phrase_in_complete, learning_enabled, incognito};
  LoadedEngines loaded = engines_to_update(manager);
  {
    auto stored = manager.candidate_config.read();
    const bool same = stored && (*stored)->recall_mask == config.recall_mask &&
                      (*stored)->phrase_in_complete == config.phrase_in_complete &&
                      (*stored)->learning_enabled == config.learning_enabled &&
                      (*stored)->incognito == config.incognito;
    if (same && !loaded.any) return;
  }
  for (const auto& engine : loaded.engines) {
    if (!lock_candidate_config(engine->candidate_config)) {
      manager.env.log->write(LogLevel::Warn, fmt::format(fmt::runtime(kCandidateConfigNotStarted),
                                                         kCandidateConfigLockBroken));
      return;
    }
  }
  candidate_config_update(manager, config);
}

}  // namespace tavn
