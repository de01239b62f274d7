// SPDX-License-Identifier: Apache-2.0
#include "net/lexicon_snapshot.h"

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/language_load.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/native_engine.h"
#include "engine_mgr/user_model_store.h"
#include "net/lexicon_import.h"

namespace tavn {

namespace {

using Snapshot = Result<std::optional<std::string>>;

std::shared_ptr<NativeEngine> engine_if_loaded(EngineManager& manager, Language language) {
  const std::optional<EngineState> state = loaded_engine(manager, language);
  if (!state || state->kind != EngineStateKind::Loaded) return nullptr;
  return state->engine;
}

Snapshot stored_snapshot(EngineManager& manager, Language language) {
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, *manager.env.log);
  if (!store) return std::unexpected(std::move(store.error()));
  return export_model_snapshot(store->get());
}

// The lexicon lock is taken here, after the load lock where that is held.
Snapshot snapshot_under_lexicon_lock(EngineManager& manager, Language language, NativeEngine* engine) {
  auto held = manager.lexicon_locks[static_cast<std::size_t>(language)].lock();
  if (!held) return fail(std::string(kPersonalLexiconResetting));
  // What the engine has learned reaches the store only through its writer.
  if (engine != nullptr) {
    if (auto flushed = flush_user_model(*engine->writer.shared); !flushed) return std::unexpected(flushed.error());
  }
  return stored_snapshot(manager, language);
}

Snapshot take_snapshot(EngineManager& manager, Language language) {
  const auto index = static_cast<std::size_t>(language);
  if (index >= manager.lexicon_locks.size()) return std::optional<std::string>();
  if (auto engine = engine_if_loaded(manager, language)) {
    return snapshot_under_lexicon_lock(manager, language, engine.get());
  }
  // So that no load reads the store or publishes an engine while the store is read directly.
  auto load_lock = manager.load_locks[index].lock();
  if (!load_lock) return fail(std::string(kLoadLockBroken));
  if (auto migrated = migrate_legacy_user_record(manager.pack_dirs.installed_root, language, *manager.env.log);
      !migrated) {
    return std::unexpected(std::move(migrated.error()));
  }
  const std::shared_ptr<NativeEngine> engine = engine_if_loaded(manager, language);
  return snapshot_under_lexicon_lock(manager, language, engine.get());
}

}  // namespace

Snapshot export_lexicon_snapshot(EngineManager& manager, Language language) {
  Snapshot snapshot = take_snapshot(manager, language);
  if (!snapshot) manager.env.log->write(LogLevel::Warn, snapshot.error());
  return snapshot;
}

}  // namespace tavn
