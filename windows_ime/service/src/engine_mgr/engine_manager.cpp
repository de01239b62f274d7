#include "engine_mgr/engine_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine_mgr/language_load.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

bool backoff_running(const EngineSlot& slot, Clock::time_point failed, Clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::seconds>(now - failed) < retry_backoff(slot.attempt);
}

// Under the manager mutex: whether a failed slot may be replaced now. Errors are broken slot locks.
Result<bool> retry_due(EngineManager& manager, EngineSlot& slot) {
  {
    auto state = slot.engine_state.lock();
    if (!state) return fail(std::string(kSlotLockBroken));
    if ((*state)->kind != EngineStateKind::Failed) return false;
  }
  auto failed = slot.failure_time.lock();
  if (!failed) return fail(std::string(kSlotLockBroken));
  return !(**failed && backoff_running(slot, ***failed, manager.env.clock()));
}

Result<void> release_ready_assets(EngineSlot& slot) {
  auto input = slot.input_state.lock();
  if (!input) return fail(std::string(kSlotLockBroken));
  if ((*input)->kind == InputStateKind::Ready && (*input)->handle) release_input_assets(*(*input)->handle);
  return {};
}

std::vector<std::shared_ptr<EngineSlot>> all_slots(EngineManager& manager) {
  std::vector<std::shared_ptr<EngineSlot>> slots;
  auto table = manager.slots.lock();
  if (!table) {
    report_error(*manager.env.log, kManagerLockBroken);
    return slots;
  }
  for (const auto& [language, slot] : **table) slots.push_back(slot);
  return slots;
}

}  // namespace

std::shared_ptr<EngineManager> new_engine_manager(ManagerSetup setup, EngineManagerEnv env) {
  auto manager = std::make_shared<EngineManager>(std::move(setup.dirs), std::move(env));
  candidate_config_update(*manager, setup.config);
  if (setup.observer) {
    if (auto observer = manager->observer.write()) {
      **observer = std::make_shared<const EngineLoadedObserver>(std::move(setup.observer));
    }
  }
  if (setup.preload_zh) {
    if (auto lookup = engine_slot_for_language(*manager, Language::Zh)) {
      if (auto waiters = lookup->slot->engine_waiters.lock()) (*waiters)->push_back([] {});
      if (lookup->is_new) spawn_engine_load(manager, Language::Zh, lookup->slot);
    }
  }
  return manager;
}

std::optional<SlotLookup> engine_slot_for_language(EngineManager& manager, Language language) {
  if (language == Language::Latin) return std::nullopt;
  LogSink& log = *manager.env.log;
  auto table = manager.slots.lock();
  if (!table) {
    report_error(log, kManagerLockBroken);
    return std::nullopt;
  }
  auto found = (*table)->find(language);
  if (found == (*table)->end()) {
    auto slot = std::make_shared<EngineSlot>(0);
    (*table)->emplace(language, slot);
    return SlotLookup{std::move(slot), true};
  }
  std::shared_ptr<EngineSlot> old = found->second;
  auto due = retry_due(manager, *old);
  if (!due) {
    report_error(log, due.error());
    return std::nullopt;
  }
  if (!*due) return SlotLookup{std::move(old), false};
  if (auto released = release_ready_assets(*old); !released) {
    report_error(log, released.error());
    return std::nullopt;
  }
  const std::uint64_t attempt = old->attempt == UINT64_MAX ? old->attempt : old->attempt + 1;
  auto fresh = std::make_shared<EngineSlot>(attempt);
  found->second = fresh;
  return SlotLookup{std::move(fresh), true};
}

std::optional<EngineState> loaded_engine(EngineManager& manager, Language language) {
  std::shared_ptr<EngineSlot> slot;
  {
    auto table = manager.slots.lock();
    if (!table) {
      report_error(*manager.env.log, kManagerLockBroken);
      return std::nullopt;
    }
    auto found = (*table)->find(language);
    if (found == (*table)->end()) return std::nullopt;
    slot = found->second;
  }
  auto state = slot->engine_state.lock();
  if (!state) {
    report_error(*manager.env.log, kSlotLockBroken);
    return std::nullopt;
  }
  return **state;
}

InputLookup chinese_input_if_loaded(EngineManager& manager) {
  std::shared_ptr<EngineSlot> slot;
  {
    auto table = manager.slots.lock();
    if (!table) {
      report_error(*manager.env.log, kManagerLockBroken);
      return std::monostate{};
    }
    auto found = (*table)->find(Language::Zh);
    if (found == (*table)->end()) return std::monostate{};
    slot = found->second;
  }
  InputState state;
  {
    auto input = slot->input_state.lock();
    if (!input) {
      report_error(*manager.env.log, kSlotLockBroken);
      return std::monostate{};
    }
    state = **input;
  }
  if (state.kind == InputStateKind::Ready && state.handle && !input_generation_current(*state.handle)) {
    return InputStale{};
  }
  return state;
}

bool slot_is_current(EngineManager& manager, Language language, const EngineSlot& slot) {
  auto table = manager.slots.lock();
  if (!table) {
    report_error(*manager.env.log, kManagerLockBroken);
    return false;
  }
  auto found = (*table)->find(language);
  return found != (*table)->end() && found->second.get() == &slot;
}

std::vector<std::shared_ptr<NativeEngine>> loaded_engines(EngineManager& manager) {
  std::vector<std::pair<Language, std::shared_ptr<EngineSlot>>> slots;
  {
    auto table = manager.slots.lock();
    if (!table) {
      report_error(*manager.env.log, kManagerLockBroken);
      return {};
    }
    slots.assign((*table)->begin(), (*table)->end());
  }
  std::sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<NativeEngine>> engines;
  for (const auto& [language, slot] : slots) {
    auto state = slot->engine_state.lock();
    if (!state) {
      report_error(*manager.env.log, kSlotLockBroken);
      continue;
    }
    if ((*state)->kind == EngineStateKind::Loaded && (*state)->engine) engines.push_back((*state)->engine);
  }
  return engines;
}

bool spawn_engine_load(const std::shared_ptr<EngineManager>& manager, Language language,
                       const std::shared_ptr<EngineSlot>& slot) {
  if (manager->env.start_thread(fmt::format("tavn-load-{}", language_code(language)),
                                [manager, language, slot] { load_language_engines(manager, language, slot); })) {
    return true;
  }
  // Handled as a failed load, without a log line of its own.
  (void)mark_slot_failed(*slot, manager->env.clock());
  (void)publish_input_state(*slot, InputState{InputStateKind::Failed, nullptr});
  (void)finish_slot(*slot);
  return false;
}

void candidate_config_update(EngineManager& manager, const CandidateConfig& config) {
  LogSink& log = *manager.env.log;
  auto stored = manager.candidate_config.write();
  if (!stored) {
    log.write(LogLevel::Warn, kCandidateConfigLockBroken);
    return;
  }
  **stored = config;
  for (const auto& slot : all_slots(manager)) {
    std::shared_ptr<NativeEngine> engine;
    if (auto state = slot->engine_state.lock(); state && (*state)->kind == EngineStateKind::Loaded) {
      engine = (*state)->engine;
    }
    if (!engine) continue;
    auto guard = lock_candidate_config(engine->candidate_config);
    if (!guard) {
      log.write(LogLevel::Warn, guard.error());
      continue;
    }
    auto applied = apply_learning_settings(*engine->writer.shared, **guard, config.recall_mask,
                                           config.phrase_in_complete, config.incognito);
    if (!applied) {
      log.write(LogLevel::Warn, fmt::format("{} 发布加载策略失败：{}", language_code(engine->language), applied.error()));
    }
    engine->learning_enabled.store(config.learning_enabled);
  }
}

}  // namespace tavn
