// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/engine_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine_mgr/recall_application.h"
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
  std::vector<std::pair<Language, std::shared_ptr<NativeEngine>>> found;
  {
    auto table = manager.slots.lock();
    if (!table) return {};
    for (const auto& [language, slot] : **table) {
      auto state = slot->engine_state.lock();
      if (state && (*state)->kind == EngineStateKind::Loaded && (*state)->engine) {
        found.emplace_back(language, (*state)->engine);
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::shared_ptr<NativeEngine>> engines;
  engines.reserve(found.size());
  for (auto& [language, engine] : found) engines.push_back(std::move(engine));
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
  CandidateConfig& held = **stored;
  const std::vector<std::shared_ptr<NativeEngine>> engines = loaded_engines(manager);
  const bool same = held.recall_mask == config.recall_mask && held.phrase_in_complete == config.phrase_in_complete &&
                    held.learning_enabled == config.learning_enabled && held.incognito == config.incognito;
  if (same && !any_engine_needs_options(engines)) return;
  std::optional<std::vector<CandidateConfigLock::WriteGuard>> locks = lock_every_candidate_config(engines);
  if (!locks) {
    log.write(LogLevel::Warn, fmt::format(fmt::runtime(kCandidateConfigNotStarted), kCandidateConfigLockBroken));
    return;
  }
  held.recall_mask = config.recall_mask;
  held.phrase_in_complete = config.phrase_in_complete;
  held.learning_enabled = config.learning_enabled;
  held.incognito = config.incognito;
  apply_engine_options(held, *held.installed_policy, engines, *locks, log);
}

}  // namespace tavn
