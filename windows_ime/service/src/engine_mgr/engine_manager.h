// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's engines: one slot per language that loads one, a load thread started by the first
// session that needs the language, a retry after a growing pause once a load has failed, and the
// candidate configuration every loaded engine is given.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine_mgr/engine_slot.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/thread_starter.h"
#include "ime_core/base/poison_lock.h"
#include "ime_core/choice_projection/projection_budget.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "language/language.h"
#include "log/log_sink.h"
#include "net_records/client_config.h"
#include "pack_install/pack_install.h"

namespace tavn {

inline constexpr std::string_view kManagerLockBroken = "引擎管理器锁失效";
inline constexpr std::string_view kLoadLockBroken = "语种加载锁失效";
inline constexpr std::size_t kEngineLanguageCount = 6;  // every language but latin

inline constexpr std::string_view kCandidateConfigNotStarted = "候选配置未开始：{}";

// The recall configuration every loaded engine is given, and the client configuration installed
// beside it (shared and read-only once installed): both under the manager's lock.
struct CandidateConfig {
  std::uint32_t recall_mask = 0x3FF;
  bool phrase_in_complete = false;
  bool learning_enabled = true;
  bool incognito = false;
  std::shared_ptr<const ClientConfig> installed_policy = std::make_shared<const ClientConfig>();
};

using EngineLoadedObserver = std::function<void(Language, const std::shared_ptr<NativeEngine>&)>;

using ModelStoreImport = std::function<int(ModelFileStore*, const char*, std::uint8_t)>;

// What the manager runs on: its clock, how it starts threads, the writer's steps, the store's
// import of a language whose engine is not loaded, and its log. Tests put their own in.
struct EngineManagerEnv {
  MonotonicClock clock = steady_monotonic_clock();
  ThreadStarter start_thread = service_thread_starter();
  WriterCalls writer_calls = native_writer_calls();
  ModelStoreImport store_import = model_store_import;
  std::shared_ptr<LogSink> log = std::make_shared<NullLogSink>();
};

class EngineManager {
 public:
  EngineManager(PackDirs dirs, EngineManagerEnv env) : pack_dirs(std::move(dirs)), env(std::move(env)) {}

  // installed_root: the data folder's "packs"; bundle_dir: the shipped packs.
  const PackDirs pack_dirs;
  const EngineManagerEnv env;
  std::array<PoisonMutex<std::monostate>, kEngineLanguageCount> load_locks;
  // Held by every import and export of a language's personal lexicon, so that two never
  // interleave. Taken after the language's load lock when both are needed.
  std::array<PoisonMutex<std::monostate>, kEngineLanguageCount> lexicon_locks;
  PoisonRwLock<CandidateConfig> candidate_config;
  PoisonRwLock<std::shared_ptr<const EngineLoadedObserver>> observer;
  PoisonMutex<std::unordered_map<Language, std::shared_ptr<EngineSlot>>> slots;
};

struct ManagerSetup {
  PackDirs dirs;
  CandidateConfig config;  // from the settings
  EngineLoadedObserver observer;
  bool preload_zh = false;  // the configured input language is zh
};

// The manager as the service makes it at start-up: the initial configuration, then the one from
// the settings, the observer, and the zh load when zh is the input language.
std::shared_ptr<EngineManager> new_engine_manager(ManagerSetup setup, EngineManagerEnv env = {});

struct SlotLookup {
  std::shared_ptr<EngineSlot> slot;
  bool is_new = false;
};

// The language's slot, made when there is none and remade once a failed one's pause has run out;
// is_new tells the caller to start the load. Latin has no slot. A broken lock is reported and
// gives no slot.
std::optional<SlotLookup> engine_slot_for_language(EngineManager& manager, Language language);

// The slot's engine state, without creating anything; none without a slot.
std::optional<EngineState> loaded_engine(EngineManager& manager, Language language);

struct InputStale {};
using InputLookup = std::variant<std::monostate, InputState, InputStale>;  // monostate: no slot

// The zh slot's input state; a handle that is no longer current is stale.
InputLookup chinese_input_if_loaded(EngineManager& manager);

bool slot_is_current(EngineManager& manager, Language language, const EngineSlot& slot);

// The engines loaded now, in language order, the table's lock held while each slot's state is
// read: a slot whose lock is broken is left out, a broken table gives none.
std::vector<std::shared_ptr<NativeEngine>> loaded_engines(EngineManager& manager);

// Starts "tavn-load-<code>"; false when the thread could not be made, the slot then ends Failed.
bool spawn_engine_load(const std::shared_ptr<EngineManager>& manager, Language language,
                       const std::shared_ptr<EngineSlot>& slot);

// Unless the recall configuration equals the held one and no loaded engine's last application
// failed, stores it (the installed policy stays) and applies it again to every loaded engine with
// the installed policy. Every engine's lock is taken first: a broken one stops the update with a
// WARN "候选配置未开始：候选配置锁失效" before anything is stored.
void candidate_config_update(EngineManager& manager, const CandidateConfig& config);

}  // namespace tavn
