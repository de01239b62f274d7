// SPDX-License-Identifier: Apache-2.0
// ClearUserModel and the flush of every loaded language's user model.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "control_fixture.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine_owner/engine_owner.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::AssetLanguage;

// Covers clear_user_lexicon and the two flush functions, both for languages with a loaded engine
// and for those without a slot. The user models are files that the tests fill with a word and read
// back. To watch or disturb a model writer, a test wraps a function of env.writer_calls while the
// context is built and keeps the real one to call through to. State shared with such a wrapper is
// held by shared_ptr, so it lives as long as the wrapper does.
class UserModelsTest : public testdata::ControlTest {};

// Without any slot (no language was ever loaded) every selected store is reset in place; before,
// a language without a slot failed the whole action after the languages before it were cleared.
TEST_F(UserModelsTest, ClearingResetsTheSelectedStoresOfLanguagesWithoutASlot) {
  // An empty code selects all three languages, and the number in the message counts the languages
  // cleared.
  const struct {
    const char* lang;
    const char* message;
    std::vector<std::string> cleared;
  } cases[] = {
      {"", "已清除 3 个用户模型", {"mvf", "mn_cyrl", "zh"}},
      {"zh", "已清除 1 个用户模型", {"zh"}},
      {"mn_cyrl", "已清除 1 个用户模型", {"mn_cyrl"}},
  };
  make_context();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // All three models are filled again in each round, since the round before has emptied some of
    // them.
    for (const char* code : {"mvf", "mn_cyrl", "zh"}) store_model_with_word(code, "词语");
    const response::ControlAck answer = clear_user_lexicon(*context_, c.lang);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.message, c.message);
    EXPECT_EQ(answer.status, std::nullopt);
    for (const char* code : {"mvf", "mn_cyrl", "zh"}) {
      const bool cleared = std::ranges::find(c.cleared, code) != c.cleared.end();
      // Checks both directions: the word is gone from the selected models and still there in the
      // others.
      EXPECT_EQ(stored_model(code).find("词语") == std::string::npos, cleared) << code;
    }
    // Clearing must not create a slot as a side effect.
    EXPECT_FALSE(has_slot(Language::Zh));
  }
}

TEST_F(UserModelsTest, AnUnknownLanguageIsRefusedAndNothingIsTouched) {
  make_context();
  for (const char* code : {"mvf", "mn_cyrl", "zh"}) store_model_with_word(code, "词语");
  std::filesystem::create_directories(packs());
  // This file lies outside the models checked by stored_model, and a refused request has to leave
  // it alone as well.
  std::ofstream(packs() / "zh_user.bin") << "legacy";
  // Codes are matched exactly: neither upper case nor a trailing space is forgiven.
  for (const char* lang : {"bo", "ZH", "latin", "zh "}) {
    const response::ControlAck answer = clear_user_lexicon(*context_, lang);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, std::string("未知语种码：") + lang);
  }
  for (const char* code : {"mvf", "mn_cyrl", "zh"}) EXPECT_NE(stored_model(code).find("词语"), std::string::npos) << code;
  EXPECT_TRUE(std::filesystem::exists(packs() / "zh_user.bin"));
}

// A loaded engine's model is cleared by its writer, as the engine's own view must change too.
TEST_F(UserModelsTest, ALoadedLanguageIsClearedThroughItsModelWriter) {
  auto clears = std::make_shared<std::atomic<int>>(0);
  make_context([&](EngineManagerEnv& env) {
    // Counts the clear jobs the writer takes. The real function is captured in the initialiser,
    // before the assignment replaces it; calling env.writer_calls.take inside the lambda would
    // reach the wrapper itself.
    env.writer_calls.take = [clears, real = env.writer_calls.take](EngineOwner* owner, WriterWork** out) {
      const std::int32_t taken = real(owner, out);
      // The work is looked at only when the real call returned 0, because otherwise nothing says
      // that *out points to a job.
      if (taken == 0 && std::holds_alternative<ClearJob>((*out)->job->payload)) clears->fetch_add(1);
      return taken;
    };
  });
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  store_model_with_word("zh", "词语");
  auto slot = load_now(manager_, Language::Zh);
  ASSERT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);

  const response::ControlAck answer = clear_user_lexicon(*context_, "zh");
  EXPECT_TRUE(answer.ok) << answer.message;
  EXPECT_EQ(answer.message, "已清除 1 个用户模型");
  // One clear job went through the writer, so the empty file below is not the result of a reset in
  // place behind the engine's back.
  EXPECT_EQ(clears->load(), 1);
  EXPECT_EQ(stored_model("zh").find("词语"), std::string::npos);
}

TEST_F(UserModelsTest, AWriterThatEndsWithoutReplyingIsTheAnswerAndStopsTheLanguagesAfterIt) {
  auto refuse = std::make_shared<std::atomic<bool>>(false);
  make_context([&](EngineManagerEnv& env) {
    // While refuse is false the real call runs. Once it is true, prepare fails with -1 and the
    // writer ends without replying to the job it holds.
    env.writer_calls.prepare = [refuse, real = env.writer_calls.prepare](WriterWork** work, PreparedWork** out) {
      if (!refuse->load()) return real(work, out);
      set_engine_last_error("磁盘已满");
      return -1;
    };
  });
  install_folder(AssetLanguage::mvf);
  store_model_with_word("zh", "词语");
  auto slot = load_now(manager_, Language::Mvf);
  ASSERT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);
  // Set only after the engine has loaded, so that loading itself cannot run into the failure.
  refuse->store(true);
  // The empty code starts with mvf, the language whose writer now fails. zh comes later in the
  // order and keeps its word, although it has no slot and could have been reset in place.
  const response::ControlAck answer = clear_user_lexicon(*context_, "");
  EXPECT_FALSE(answer.ok);
  // The caller learns that the writer ended early, not the engine error set in the wrapper.
  EXPECT_EQ(answer.message, "模型写入线程提前退出");
  EXPECT_NE(stored_model("zh").find("词语"), std::string::npos);
}

// A writer that never answers held the shutdown for good; now each language is waited for only
// so long.
TEST_F(UserModelsTest, FlushingGivesUpOnAWriterThatDoesNotAnswer) {
  // Holds a writer inside prepare for as long as closed is true. The mutex guards closed.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool closed = false;
  };
  auto gate = std::make_shared<Gate>();
  make_context([&](EngineManagerEnv& env) {
    env.writer_calls.prepare = [gate, real = env.writer_calls.prepare](WriterWork** work, PreparedWork** out) {
      std::unique_lock lock(gate->mutex);
      // The predicate covers spurious wake-ups and also lets the writer straight through while the
      // gate is open, as it is during loading.
      gate->opened.wait(lock, [&] { return !gate->closed; });
      // Released before the real call, so that the test can take the mutex while the writer works.
      lock.unlock();
      return real(work, out);
    };
  });
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  auto slot = load_now(manager_, Language::Zh);
  ASSERT_EQ(engine_state_of(slot).kind, EngineStateKind::Loaded);
  {
    std::lock_guard lock(gate->mutex);
    gate->closed = true;
  }
  // Drops what loading logged, as the exact list of warnings is compared below.
  log_->clear();
  const auto started = std::chrono::steady_clock::now();
  // The outer 10 s bound turns a flush that hangs into a failed expectation. The 5 s check after
  // it is far above the 200 ms limit, to allow for a slow machine.
  EXPECT_TRUE(testdata::finishes_within([&] { flush_user_models_within(*manager_, 200ms); }, 10s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(log_->lines(LogLevel::Warn),
            (std::vector<std::string>{"zh 模型队列冲刷失败：模型写入线程 200 毫秒内未应答"}));
  {
    // The writer is still blocked in prepare at this point. It has to be let go before the fixture
    // is torn down, or whatever waits for it to end would hang. The flag changes under the mutex
    // so that the wake-up cannot be missed.
    std::lock_guard lock(gate->mutex);
    gate->closed = false;
  }
  gate->opened.notify_all();
}

TEST_F(UserModelsTest, FlushingPersistsEveryLoadedLanguage) {
  auto flushes = std::make_shared<std::atomic<int>>(0);
  make_context([&](EngineManagerEnv& env) {
    env.writer_calls.take = [flushes, real = env.writer_calls.take](EngineOwner* owner, WriterWork** out) {
      const std::int32_t taken = real(owner, out);
      if (taken == 0 && std::holds_alternative<FlushJob>((*out)->job->payload)) flushes->fetch_add(1);
      return taken;
    };
  });
  ship(testdata::language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets"));
  install_folder(AssetLanguage::mvf);
  ASSERT_EQ(engine_state_of(load_now(manager_, Language::Zh)).kind, EngineStateKind::Loaded);
  ASSERT_EQ(engine_state_of(load_now(manager_, Language::Mvf)).kind, EngineStateKind::Loaded);
  flush_user_models(*manager_);
  // One flush job for zh and one for mvf; mn_cyrl was not loaded and adds none.
  EXPECT_EQ(flushes->load(), 2);
  EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavn
