// SPDX-License-Identifier: Apache-2.0
// Sessions binding to their language's engine: one load however many sessions ask, the retry
// pauses after failed loads, the EngineReady events the sessions get, a refused load thread, a
// reinstalled pack's new input assets and a writer that stopped on its own.
#include "session/session_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "engine_mgr/chinese_input.h"
#include "engine_mgr/preview_text.h"
#include "ime_core/engine_owner/last_error.h"
#include "session_engine_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::AssetLanguage;
using testdata::SessionEngineTest;

// Drives session binding through real load threads, while the retry pauses run on a clock the
// tests move by hand. A test ships a pack if it needs one, makes a manager, and lets
// bind_session_engine find or create the language's slot and start its load. The slot is where
// everything meets: wait_done blocks until the load has finished, and only then are the slot's
// engine and input states, the captured log and the hub's kept EngineReady events read. A loaded
// engine reaches a session only at a later bind, so tests that need one in a session bind twice.
TEST_F(SessionEngineTest, TwoSessionsBindingZhAtOnceStartOneLoadAndBothAreTold) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto manager = make_manager();
  InputSession& first = session(Language::Zh, 1);
  InputSession& second = session(Language::Zh, 2);
  // Neither thread gets past the latch before both have arrived, so the two binds compete for the
  // slot. Started one after the other, the second would mostly find the slot already there and the
  // race would go untested.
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
  // This lookup would itself make a slot if the binds had left none, so a slot that is not new
  // shows they registered theirs.
  EXPECT_FALSE(lookup->is_new);
  wait_done(lookup->slot);
  EXPECT_EQ(threads_.started("tavn-load-zh"), 1u);
  EXPECT_EQ(engine_state_of(lookup->slot).kind, EngineStateKind::Loaded);
  for (const InputSession* s : {&first, &second}) {
    auto ready = testdata::kept_ready(hub_, s->connection_id);
    ASSERT_TRUE(ready.has_value()) << "session " << s->connection_id;
    EXPECT_EQ(ready->lang, "zh");
    EXPECT_EQ(ready->generation, s->bind_generation);
    // Still waiting although the engine is loaded: the load only leaves an event, and the session
    // attaches the engine at its next bind.
    EXPECT_TRUE(s->waiting_for_engine);
  }
  EXPECT_NE(first.bind_generation, second.bind_generation);
}

TEST_F(SessionEngineTest, LatinMakesNoSlotAndStartsNothing) {
  auto manager = make_manager();
  InputSession& latin = session(Language::Latin, 1);
  // Set by hand so that the check below shows the flag being cleared, not merely never set.
  latin.waiting_for_engine = true;
  bind_session_engine(*context_, latin);
  ensure_engine_loaded(*context_, latin);
  EXPECT_FALSE(latin.waiting_for_engine);
  EXPECT_FALSE(engine_slot_for_language(*manager, Language::Latin).has_value());
  EXPECT_TRUE((*manager->slots.lock())->empty());
  EXPECT_TRUE(threads_.names->empty());
  EXPECT_FALSE(testdata::kept_ready(hub_, 1).has_value());
}

TEST_F(SessionEngineTest, WithoutAPackTheLoadFailsAndIsRetriedAfterGrowingPauses) {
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

  // Indexed by the slot's attempt number: attempt 0 waits 1 s, attempt 3 waits 8 s, attempt 6
  // waits 60 s. The second 60 shows that the pause stops growing there.
  const int pauses[] = {1, 2, 4, 8, 15, 30, 60, 60};
  for (std::uint64_t attempt = 0; attempt < std::size(pauses); ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    EXPECT_EQ(slot->attempt, attempt);
    // Stops 1 ms short of the pause. For attempt 2 that is 3999 ms after the failure, where the
    // failed slot is still handed out; the last millisecond makes it exactly 4000 and a new slot
    // is due.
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
    // A lookup that returns a new slot does not start its load. The caller has to, or wait_done
    // would have nothing to wait for.
    ASSERT_TRUE(spawn_engine_load(manager, Language::Zh, slot));
    wait_done(slot);
  }
  EXPECT_EQ(threads_.started("tavn-load-zh"), 1u + std::size(pauses));
}

TEST_F(SessionEngineTest, ALoadThreadThatCannotStartFailsTheSlotAndReleasesItsWaiters) {
  *threads_.refuse_loads = true;
  auto manager = make_manager();
  InputSession& zh = session(Language::Zh, 1);
  bind_session_engine(*context_, zh);
  auto slot = engine_slot_for_language(*manager, Language::Zh)->slot;
  // No wait_done is needed: with no thread to finish the slot, the bind has to complete it itself,
  // or a waiter would never wake.
  EXPECT_EQ(slot->completion.load(), 1u);
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
  EXPECT_EQ(input_state_of(slot).kind, InputStateKind::Failed);
  EXPECT_TRUE(testdata::kept_ready(hub_, 1).has_value());
  EXPECT_TRUE(log_->lines(LogLevel::Error).empty());
}

TEST_F(SessionEngineTest, ReinstallingZhMakesThePreviewReportAChangedGeneration) {
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1"));
  auto manager = make_manager();
  InputSession& zh = session(Language::Zh, 5);
  bind_session_engine(*context_, zh);
  auto slot = engine_slot_for_language(*manager, Language::Zh)->slot;
  wait_done(slot);
  bind_session_engine(*context_, zh);  // now attaches the loaded engine
  ASSERT_NE(zh.engine, nullptr);
  EXPECT_FALSE(zh.waiting_for_engine);
  ASSERT_NE(zh.chinese_input, nullptr);
  zh.composing = "zhongguo";
  auto shown = engine_input_call(zh);
  ASSERT_TRUE(shown.has_value()) << shown.error();
  EXPECT_EQ(**shown, "zhong'guo");

  // Another version is shipped and installed by a second service's load. A request that had
  // already asked keeps its answer; the next one sees the new pack.
  std::shared_ptr<EngineManager> other;
  std::shared_ptr<EngineSlot> reinstalled;
  {
    const PackIdentityScope request;
    // Asking before the new pack is shipped is what fixes the answer for this scope; the same
    // question after the install still gets true, and only calls made after the scope closes see
    // the change.
    ASSERT_TRUE(input_generation_current(*zh.chinese_input));
    ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets-2", "2"));
    other = make_manager();
    reinstalled = load_now(other, Language::Zh);
    EXPECT_TRUE(input_generation_current(*zh.chinese_input));
  }
  ASSERT_EQ(engine_state_of(reinstalled).kind, EngineStateKind::Loaded);
  EXPECT_EQ(log_->count(LogLevel::Info, "zh 词库内容或安装状态变化（1 → 2），重新解封"), 1u);

  auto stale = engine_input_call(zh);
  ASSERT_FALSE(stale.has_value());
  EXPECT_EQ(stale.error(), "input_generation_changed");
  EXPECT_TRUE(std::holds_alternative<InputStale>(chinese_input_if_loaded(*manager)));

  const auto fresh = input_state_of(reinstalled).handle;
  ASSERT_NE(fresh, nullptr);
  EXPECT_GT(fresh->input_generation, zh.chinese_input->input_generation);
  // Taking the fresh handle is enough for the input call to answer again; the session is not bound
  // to the second manager.
  EXPECT_TRUE(session_adopt_input(zh, zh, fresh));
  EXPECT_FALSE(session_adopt_input(zh, zh, fresh));  // already held
  auto again = engine_input_call(zh);
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(**again, "zhong'guo");
}

TEST_F(SessionEngineTest, AWriterThatStopsOnItsOwnFailsItsSlotAndABindAfterThePauseLoadsAgain) {
  // Shared and atomic because the replaced call runs on the writer's thread and is kept by the
  // manager, while the test flips the flag from here.
  auto fail_prepare = std::make_shared<std::atomic<bool>>(false);
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto manager = make_manager([&](EngineManagerEnv& env) {
    // The real call is captured before the assignment replaces it, so the wrapper forwards to the
    // original and not to itself.
    env.writer_calls.prepare = [fail_prepare, real = env.writer_calls.prepare](WriterWork** work, PreparedWork** out) {
      if (!fail_prepare->load()) return real(work, out);
      // The text has to be set before the failing return, as it becomes the end of the logged
      // error.
      set_engine_last_error("disk gone");
      return -1;
    };
  });
  auto slot = load_now(manager, Language::Zh);
  auto engine = engine_state_of(slot).engine;
  ASSERT_NE(engine, nullptr);
  fail_prepare->store(true);
  auto flushed = flush_user_model(*engine->writer.shared);
  ASSERT_FALSE(flushed.has_value());
  EXPECT_EQ(flushed.error(), kWriterGone);
  EXPECT_EQ(engine_state_of(slot).kind, EngineStateKind::Failed);
  EXPECT_EQ(log_->count(LogLevel::Error, "模型写入线程异常退出：valid exclusive writer work: disk gone"), 1u);
  engine.reset();

  fail_prepare->store(false);
  InputSession& later = session(Language::Zh, 2);
  bind_session_engine(*context_, later);
  EXPECT_EQ(engine_slot_for_language(*manager, Language::Zh)->slot, slot);  // within the pause
  // The clock has not moved since the load, so one second is exactly the first pause. The bind
  // after it makes the new slot and starts its load, which is why the lookup below can simply wait
  // on it.
  clock_.advance(1s);
  bind_session_engine(*context_, later);
  auto retried = engine_slot_for_language(*manager, Language::Zh)->slot;
  ASSERT_NE(retried, slot);
  wait_done(retried);
  EXPECT_EQ(engine_state_of(retried).kind, EngineStateKind::Loaded);
}

}  // namespace
}  // namespace tavn
