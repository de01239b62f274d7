// Engine slots: one load per language however many sessions ask, the retry pauses after failed
// loads, the EngineReady events sessions get, and what a broken lock or a refused thread does.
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

class EngineManagerTest : public testdata::ManagerTest {};

TEST_F(EngineManagerTest, TwoSessionsBindingZhAtOnceStartOneLoadAndBothAreTold) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto manager = make_manager();
  InputSession& first = session(Language::Zh, 1);
  InputSession& second = session(Language::Zh, 2);
  std::latch start(2);
  std::thread a([&] {
    start.arrive_and_wait();
    bind_session_engine(*context_, first);
  });
  std::thread b([&] {
    start.arrive_and_wait();
    bind_session_engine(*context_, second);
  });
  a.join();
  b.join();
  auto lookup = engine_slot_for_language(*manager, Language::Zh);
  ASSERT_TRUE(lookup.has_value());
  EXPECT_FALSE(lookup->is_new);
  wait_done(lookup->slot);
  EXPECT_EQ(threads_.started("tavn-load-zh"), 1u);
  EXPECT_EQ(engine_state_of(lookup->slot).kind, EngineStateKind::Loaded);
  for (const InputSession* s : {&first, &second}) {
    auto ready = testdata::kept_ready(hub_, s->connection_id);
    ASSERT_TRUE(ready.has_value()) << "session " << s->connection_id;
    EXPECT_EQ(ready->lang, "zh");
    EXPECT_EQ(ready->generation, s->bind_generation);
    EXPECT_TRUE(s->waiting_for_engine);
  }
  EXPECT_NE(first.bind_generation, second.bind_generation);
}

TEST_F(EngineManagerTest, LatinMakesNoSlotAndStartsNothing) {
  auto manager = make_manager();
  InputSession& latin = session(Language::Latin, 1);
  latin.waiting_for_engine = true;
  bind_session_engine(*context_, latin);
  ensure_engine_loaded(*context_, latin);
  EXPECT_FALSE(latin.waiting_for_engine);
  EXPECT_FALSE(engine_slot_for_language(*manager, Language::Latin).has_value());
  EXPECT_TRUE((*manager->slots.lock())->empty());
  EXPECT_TRUE(threads_.names->empty());
  EXPECT_FALSE(testdata::kept_ready(hub_, 1).has_value());
}

TEST_F(EngineManagerTest, WithoutAPackTheLoadFailsAndIsRetriedAfterGrowingPauses) {
  auto manager = make_manager();
  InputSession& zh = session(Language::Zh, 7);
  bind_session_engine(*context_, zh);
  auto slot = engine_slot_for_language(*manager, Language::Zh)->slot;
  wait_done(slot);
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
  EXPECT_EQ(input_state_of(slot).kind, InputStateKind::Failed);
  const std::string expected = "zh 既没有分发包（" + (bundle() / "zh.imp").string() + "）也没有已解封词库";
  EXPECT_EQ(log_->lines(LogLevel::Error), std::vector<std::string>{expected});
  // EngineReady is sent for a failed load too.
  ASSERT_TRUE(testdata::kept_ready(hub_, 7).has_value());
  EXPECT_EQ(testdata::kept_ready(hub_, 7)->generation, zh.bind_generation);

  const int pauses[] = {1, 2, 4, 8, 15, 30, 60, 60};
  for (std::uint64_t attempt = 0; attempt < std::size(pauses); ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    EXPECT_EQ(slot->attempt, attempt);
    clock_.advance(std::chrono::seconds(pauses[attempt]) - 1ms);
    auto early = engine_slot_for_language(*manager, Language::Zh);
    ASSERT_TRUE(early.has_value());
    EXPECT_FALSE(early->is_new);
    EXPECT_EQ(early->slot, slot);
    clock_.advance(1ms);
    auto due = engine_slot_for_language(*manager, Language::Zh);
    ASSERT_TRUE(due.has_value());
    ASSERT_TRUE(due->is_new);
    EXPECT_NE(due->slot, slot);
    slot = due->slot;
    ASSERT_TRUE(spawn_engine_load(manager, Language::Zh, slot));
    wait_done(slot);
  }
  EXPECT_EQ(threads_.started("tavn-load-zh"), 1u + std::size(pauses));
}

TEST_F(EngineManagerTest, AnEngineReadyOfAnEarlierBindIsDroppedAndALaterOneReplacesIt) {
  hub_.register_input_session(3, "three", 100);
  hub_.activate_event_session(3);
  hub_.notify_engine_event(3, server_event::EngineReady{"zh", 7});
  hub_.notify_engine_event(3, server_event::EngineReady{"zh", 5});
  EXPECT_EQ(testdata::kept_ready(hub_, 3)->generation, 7u);
  hub_.notify_engine_event(3, server_event::EngineReady{"mvf", 9});
  EXPECT_EQ(testdata::kept_ready(hub_, 3)->lang, "mvf");
  // The queue keeps only the newest EngineReady.
  auto first = testdata::take_queued(hub_, 3);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(std::get<server_event::EngineReady>(first[0]).lang, "mvf");

  hub_.register_input_session(4, "four", 100);
  hub_.notify_engine_event(4, server_event::EngineReady{"zh", 5});
  hub_.notify_engine_event(4, server_event::EngineReady{"zh", 7});
  EXPECT_EQ(testdata::kept_ready(hub_, 4)->generation, 7u);
  EXPECT_TRUE(testdata::take_queued(hub_, 4).empty());  // not current: kept for later
  hub_.activate_event_session(4);
  auto queued = testdata::take_queued(hub_, 4);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(std::get<server_event::EngineReady>(queued[0]).generation, 7u);

  hub_.notify_engine_event(99, server_event::EngineReady{"zh", 1});  // never registered
  EXPECT_FALSE(testdata::kept_ready(hub_, 99).has_value());
}

TEST_F(EngineManagerTest, ALoadThreadThatCannotStartFailsTheSlotAndReleasesItsWaiters) {
  *threads_.refuse_loads = true;
  auto manager = make_manager();
  InputSession& zh = session(Language::Zh, 1);
  bind_session_engine(*context_, zh);
  auto slot = engine_slot_for_language(*manager, Language::Zh)->slot;
  EXPECT_EQ(slot->completion.load(), 1u);
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
  EXPECT_EQ(input_state_of(slot).kind, InputStateKind::Failed);
  EXPECT_TRUE(testdata::kept_ready(hub_, 1).has_value());
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
}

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
  EXPECT_FALSE(lookup->is_new);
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
      auto held = lock.lock();
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(lock.is_poisoned());
  };
  {
    break_lock(manager->load_locks[static_cast<std::size_t>(Language::Mvf)]);
    auto slot = load_now(manager, Language::Mvf);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
    EXPECT_EQ(log_->count(LogLevel::Error, kLoadLockBroken), 1u);
  }
  {
    break_lock(manager->slots);
    EXPECT_FALSE(engine_slot_for_language(*manager, Language::Bo).has_value());
    EXPECT_FALSE(loaded_engine(*manager, Language::Bo).has_value());
    EXPECT_EQ(log_->count(LogLevel::Error, kManagerLockBroken), 2u);
  }
}

}  // namespace
}  // namespace tavn
