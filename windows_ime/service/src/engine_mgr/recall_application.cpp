// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/recall_application.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine_mgr/model_writer.h"

namespace tavn {

// Pushes one candidate configuration into the loaded engines and tells whether it has to be pushed
// again. The guards come from lock_every_candidate_config, and guard i has to belong to engine i,
// so both lists need the same order. any_engine_needs_options later reads the outcome kept behind
// those same locks.
void apply_engine_options(const CandidateConfig& config, const ClientConfig& policy,
                          const std::vector<std::shared_ptr<NativeEngine>>& engines,
                          std::vector<CandidateConfigLock::WriteGuard>& locks, LogSink& log) {
  const std::size_t count = std::min(engines.size(), locks.size());
  for (std::size_t i = 0; i < count; ++i) {
    NativeEngine& engine = *engines[i];
    const std::string_view code = language_code(engine.language);
    auto applied = apply_learning_settings(*engine.writer.shared, *locks[i], config.recall_mask,
                                           config.phrase_in_complete, config.incognito);
    if (!applied) {
      log.write(LogLevel::Warn, fmt::format("{} 应用召回设置失败：{}", code, applied.error()));
      continue;
    }
    // Reached only after a successful application, so the learning switch never runs ahead of
    // settings the engine refused.
    engine.learning_enabled.store(config.learning_enabled);
    log.write(LogLevel::Info,
              fmt::format("{} 已应用召回设置 config={} recall={:#x}", code, policy.config_version, config.recall_mask));
  }
}

std::optional<std::vector<CandidateConfigLock::WriteGuard>> lock_every_candidate_config(
    const std::vector<std::shared_ptr<NativeEngine>>& engines) {
  std::vector<CandidateConfigLock::WriteGuard> locks;
  locks.reserve(engines.size());
  for (const auto& engine : engines) {
    auto guard = lock_candidate_config(engine->candidate_config);
    if (!guard) return std::nullopt;
    // Moving the guard into the list keeps the engine locked until the caller drops the list.
    locks.push_back(std::move(*guard));
  }
  return locks;
}

bool any_engine_needs_options(const std::vector<std::shared_ptr<NativeEngine>>& engines) {
  return std::ranges::any_of(engines, [](const std::shared_ptr<NativeEngine>& engine) {
    auto outcome = engine->candidate_config.read();
    // A stored value is the text of a failure; an empty one means the last application went
    // through.
    return !outcome || (*outcome)->has_value();
  });
}

}  // namespace tavn
