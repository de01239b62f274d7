// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"

namespace tavn {
namespace {

class WarnLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override {
    std::lock_guard guard(mutex);
    if (level == LogLevel::Warn) warnings.emplace_back(text);
  }
  std::mutex mutex;
  std::vector<std::string> warnings;
};

struct ManagerWithEngine {
  std::shared_ptr<WarnLog> log = std::make_shared<WarnLog>();
  std::shared_ptr<EngineManager> manager;
  std::shared_ptr<NativeEngine> engine;

  ManagerWithEngine() {
    EngineManagerEnv env;
    env.log = log;
    manager = std::make_shared<EngineManager>(PackDirs{"/nonexistent/bundle", "/nonexistent/packs"}, std::move(env));
  }
  // A loaded mvf engine without a model writer, its candidate-configuration lock left broken.
  void load_engine_with_broken_lock() {
    engine = std::make_shared<NativeEngine>(1, nullptr, WriterLink{}, true, Language::Mvf);
    try {
      auto guard = engine->candidate_config.write();
      throw 1;
    } catch (int) {
    }
    auto slot = std::make_shared<EngineSlot>(0);
    **slot->engine_state.lock() = EngineState{EngineStateKind::Loaded, engine};
    (*manager->slots.lock())->emplace(Language::Mvf, slot);
  }
  CandidateConfig stored() { return **manager->candidate_config.read(); }
};

TEST(CandidateConfig, WithoutLoadedEnginesTheValuesAreStored) {
  ManagerWithEngine m;
  candidate_config_update(*m.manager, 0x1F3, true, false, true);
  const CandidateConfig stored = m.stored();
  EXPECT_EQ(stored.recall_mask, 0x1F3u);
  EXPECT_TRUE(stored.phrase_in_complete);
  EXPECT_FALSE(stored.learning_enabled);
  EXPECT_TRUE(stored.incognito);
  EXPECT_TRUE(m.log->warnings.empty());
}

TEST(CandidateConfig, ABrokenEngineLockStopsTheUpdateBeforeAnythingIsStored) {
  ManagerWithEngine m;
  m.load_engine_with_broken_lock();
  const CandidateConfig before = m.stored();
  candidate_config_update(*m.manager, 0x80, true, false, true);
  EXPECT_EQ(m.log->warnings, std::vector<std::string>{"候选配置未开始：候选配置锁失效"});
  const CandidateConfig after = m.stored();
  EXPECT_EQ(after.recall_mask, before.recall_mask);
  EXPECT_EQ(after.incognito, before.incognito);
  EXPECT_TRUE(m.engine->learning_enabled.load());
}

}  // namespace
}  // namespace tavn
