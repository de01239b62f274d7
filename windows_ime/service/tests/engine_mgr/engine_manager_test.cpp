// SPDX-License-Identifier: Apache-2.0
// Engine slots: the configuration applied at start-up, the zh preload, and what a broken lock
// does.
#include "engine_mgr/engine_manager.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

#include "manager_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::AssetLanguage;

// Starts engine managers on the fixture's packs, clock, threads and log, and reads the results off
// slots, observer and log lines. One test covers start-up with and without the preload; the other
// breaks a load lock and then the slots lock and checks that the calls meeting them fail and are
// logged.
class EngineManagerTest : public testdata::ManagerTest {};

TEST_F(EngineManagerTest, StartUpAppliesTheConfigurationAndPreloadsZh) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  std::atomic<int> observed{0};
  EngineManagerEnv env;
  env.clock = clock_.clock();
  env.start_thread = threads_.starter();
  env.log = log_;
  auto manager = new_engine_manager(
      ManagerSetup{PackDirs{bundle(), packs()}, CandidateConfig{0x7, true, false, true},
                   [&observed](Language, const std::shared_ptr<NativeEngine>&) { ++observed; }, true},
      std::move(env));
  auto lookup = engine_slot_for_language(*manager, Language::Zh);
  ASSERT_TRUE(lookup.has_value());
  // The preload has already made the slot, so this lookup finds it instead of making one.
  EXPECT_FALSE(lookup->is_new);
  // The load may still be running, so the state, the observer count and the log are read only
  // after this wait.
  wait_done(lookup->slot);
  EXPECT_EQ(threads_.started("tavn-load-zh"), 1u);
  const EngineState state = engine_state_of(lookup->slot);
  ASSERT_EQ(state.kind, EngineStateKind::Loaded);
  EXPECT_FALSE(state.engine->learning_enabled.load());
  EXPECT_EQ(observed.load(), 1);
  EXPECT_EQ(log_->count(LogLevel::Info, "（召回掩码 0x7）"), 1u);

  auto latin_start = new_engine_manager(ManagerSetup{PackDirs{bundle(), dir_ / "other"}, {}, {}, false});
  EXPECT_TRUE((*latin_start->slots.lock())->empty());
}

// A lock left broken by a holder that failed fails the call that meets it, with an ERROR line.
TEST_F(EngineManagerTest, ABrokenLockFailsOnlyTheCallThatMeetsIt) {
  auto manager = make_manager();
  const auto break_lock = [](auto& lock) {
    try {
      // The guard has to be alive when the exception leaves the block, because its release during
      // unwinding is what marks the lock as poisoned.
      auto held = lock.lock();
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(lock.is_poisoned());
  };
  {
    break_lock(manager->load_locks[static_cast<std::size_t>(Language::Mvf)]);
    // The slot still comes back; the failure shows in its state.
    auto slot = load_now(manager, Language::Mvf);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
    EXPECT_EQ(log_->count(LogLevel::Error, kLoadLockBroken), 1u);
  }
  {
    break_lock(manager->slots);
    EXPECT_FALSE(engine_slot_for_language(*manager, Language::Bo).has_value());
    // The first failed call does not mend the lock, so this one meets it too and the log ends with
    // two lines.
    EXPECT_FALSE(loaded_engine(*manager, Language::Bo).has_value());
    EXPECT_EQ(log_->count(LogLevel::Error, kManagerLockBroken), 2u);
  }
}

}  // namespace
}  // namespace tavn
