// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <vector>

#include "control/control_handlers.h"
#include "control/handler_context.h"
#include "control/pack_languages.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "engine_mgr/native_engine.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "session/input_session.h"
#include "session/session_engine.h"

namespace tavn {

namespace {

// Saves and clears the user models of the pack languages. A clear turns the language code into a
// list, then takes each language's load lock in turn and goes either through the loaded engine's
// writer or straight to the model store on disk. A flush walks the loaded engines and persists
// each one's model.
response::ControlAck refused(std::string message) { return response::ControlAck{false, std::move(message), {}}; }

// The model store of a language without a loaded engine, reset in place.
Result<void> reset_model_store(EngineManager& manager, Language language) {
  LogSink& log = *manager.env.log;
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, log);
  if (!store) return fail(std::move(store.error()));
  return report_model_commit(model_store_reset(store->get()), log);
}

// Runs with the language's load lock held, so that no load builds or publishes an engine meanwhile.
Result<void> clear_language_model(EngineManager& manager, Language language) {
  LogSink& log = *manager.env.log;
  if (auto migrated = migrate_legacy_user_record(manager.pack_dirs.installed_root, language, log); !migrated) {
    return migrated;
  }
  // The copied state shares ownership of the engine, which therefore stays alive until the job
  // below has ended.
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (state && state->kind == EngineStateKind::Loaded && state->engine) {
    // Taken while the caller holds the load lock, so the order here is load lock first, lexicon
    // lock second.
    auto held = manager.lexicon_locks[static_cast<std::size_t>(language)].lock();
    if (!held) return fail(std::string(kLexiconLockBroken));
    return run_model_job(*state->engine->writer.shared,
                         [](EngineOwner* owner, std::uint64_t* ticket) { return clear_owner_call(owner, ticket); });
  }
  // No slot, a failed one or one still loading (it waits for this lock before it reads the store).
  return reset_model_store(manager, language);
}

}  // namespace

void flush_user_models(EngineManager& manager) { flush_user_models_within(manager, kFlushWaitPerLanguage); }

void flush_user_models_within(EngineManager& manager, std::chrono::milliseconds limit) {
  // The limit is given to each engine anew, not shared out: with 200 ms and three loaded engines
  // the call may take about 600 ms.
  for (const std::shared_ptr<NativeEngine>& engine : loaded_engines(manager)) persist_user_model_logged(*engine, limit);
}

response::ControlAck clear_user_lexicon(ServiceContext& context, std::string_view lang) {
  std::vector<Language> selected;
  // An empty code selects all pack languages; an unknown one is refused before any lock is taken.
  if (lang.empty()) {
    for (const PackLanguage& entry : kPackLanguages) selected.push_back(entry.language);
  } else if (auto language = pack_language(lang)) {
    selected.push_back(*language);
  } else {
    return refused(fmt::format("未知语种码：{}", lang));
  }
  EngineManager& manager = *context.engines->manager;
  for (Language language : selected) {
    auto load_lock = manager.load_locks[static_cast<std::size_t>(language)].lock();
    if (!load_lock) {
      report_error(*manager.env.log, kLoadLockBroken);
      return refused(std::string(kLoadLockBroken));
    }
    // The first failure ends the loop, and languages cleared before it stay cleared. The load lock
    // is released at the end of each turn, so two languages' locks are never held together.
    if (auto cleared = clear_language_model(manager, language); !cleared) return refused(std::move(cleared.error()));
  }
  return response::ControlAck{true, fmt::format("已清除 {} 个用户模型", selected.size()), {}};
}

}  // namespace tavn
