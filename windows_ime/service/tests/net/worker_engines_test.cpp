// SPDX-License-Identifier: Apache-2.0
// The engine manager half of the client-configuration worker's tests (worker_engines.h).
#include "worker_engines.h"

#include <gtest/gtest.h>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "writer_engine/writer_engine.h"

namespace tavn::testdata {

std::shared_ptr<EngineManager> empty_engine_manager(const std::filesystem::path& dir, std::shared_ptr<LogSink> log) {
  EngineManagerEnv env;
  env.log = std::move(log);
  return std::make_shared<EngineManager>(PackDirs{dir / "bundle", dir / "packs"}, std::move(env));
}

void store_model_word(EngineManager& manager, Language language, const std::string& word) {
  auto store = user_model_dir(manager.pack_dirs.installed_root, language_code(language), false, *manager.env.log);
  ASSERT_TRUE(store.has_value()) << store.error();
  const std::string text = model_text_of(language, {word});
  ASSERT_EQ(model_store_import(store->get(), text.c_str(), 0), kStoreDone) << take_engine_last_error();
}

ClientConfig installed_policy_of(EngineManager& manager) { return *(*manager.candidate_config.read())->installed_policy; }

}  // namespace tavn::testdata
