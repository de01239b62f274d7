// SPDX-License-Identifier: Apache-2.0
// The engine manager half of the cloud backup's tests (backup_engines.h).
#include "backup_engines.h"

#include <gtest/gtest.h>

#include "broken_lock/broken_lock.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "writer_engine/writer_engine.h"

namespace tavn::testdata {

std::shared_ptr<EngineManager> manager_without_engines(const std::filesystem::path& dir, std::shared_ptr<LogSink> log) {
  EngineManagerEnv env;
  env.log = std::move(log);
  return std::make_shared<EngineManager>(PackDirs{dir / "bundle", dir / "packs"}, std::move(env));
}

std::shared_ptr<EngineManager> manager_with_failing_engine(const std::filesystem::path& dir, Language language,
                                                           std::shared_ptr<LogSink> log) {
  auto manager = manager_without_engines(dir, log);
  auto slot = std::make_shared<EngineSlot>(0);
  **slot->engine_state.lock() =
      EngineState{EngineStateKind::Loaded, writer_engine(dir / "writer", language, log, WriterAnswerEdit{.status = -4})};
  (**manager->slots.lock())[language] = std::move(slot);
  return manager;
}

void store_lexicon_word(EngineManager& manager, Language language, const std::string& word) {
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, *manager.env.log);
  ASSERT_TRUE(store.has_value()) << store.error();
  const std::string text = model_text_of(language, {word});
  ASSERT_EQ(model_store_import(store->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
}

void break_lexicon_lock(EngineManager& manager, Language language) {
  break_lock(manager.lexicon_locks[static_cast<std::size_t>(language)]);
}

}  // namespace tavn::testdata
