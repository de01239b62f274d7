// SPDX-License-Identifier: Apache-2.0
// The personal lexicon as text, for the sync and the backups: through a loaded engine's writer or
// straight from the store, and none or a logged failure when there is nothing to give.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "broken_lock/broken_lock.h"
#include "control_fixture.h"
#include "engine_mgr/engine_slot.h"
#include "engine_mgr/model_writer.h"
#include "net/lexicon_import.h"
#include "net/lexicon_snapshot.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

using testdata::AssetLanguage;

class LexiconSnapshotTest : public testdata::ControlTest {
 protected:
  void load_mvf() {
    install_folder(AssetLanguage::mvf);
    ASSERT_EQ(engine_state_of(load_now(manager_, Language::Mvf)).kind, EngineStateKind::Loaded);
  }
  // The exported text, failing the test on an error.
  std::optional<std::string> exported(Language language) {
    auto snapshot = export_lexicon_snapshot(*manager_, language);
    EXPECT_TRUE(snapshot.has_value()) << snapshot.error();
    return snapshot ? *snapshot : std::nullopt;
  }
  static bool holds(const std::optional<std::string>& text, std::string_view word) {
    return text && text->find(word) != std::string::npos;
  }
};

TEST_F(LexiconSnapshotTest, ALoadedLanguageGivesWhatItsWriterHoldsAfterTheFlush) {
  make_context();
  store_model_with_word("mvf", "ᠦᠭᠡ");
  load_mvf();
  const std::string learned = testdata::model_text_of(Language::Mvf, {"ᠠᠯᠠ"});
  ASSERT_TRUE(import_personal_lexicon(*manager_, Language::Mvf, learned, true));
  const std::optional<std::string> snapshot = exported(Language::Mvf);
  EXPECT_TRUE(holds(snapshot, "ᠦᠭᠡ")) << snapshot.value_or("none");
  EXPECT_TRUE(holds(snapshot, "ᠠᠯᠠ")) << snapshot.value_or("none");
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
}

TEST_F(LexiconSnapshotTest, ALanguageWithoutAnEngineGivesItsStoredModel) {
  make_context();
  store_model_with_word("mn_cyrl", "үг");
  EXPECT_TRUE(holds(exported(Language::MnCyrl), "үг"));
  EXPECT_FALSE(has_slot(Language::MnCyrl));
}

TEST_F(LexiconSnapshotTest, ALegacyRecordIsMigratedIntoTheStoreAndExported) {
  make_context();
  std::filesystem::create_directories(packs());
  std::ofstream(packs() / "mvf_user.bin") << model_with_word("mvf", "ᠮᠣᠩᠭᠣᠯ");
  EXPECT_TRUE(holds(exported(Language::Mvf), "ᠮᠣᠩᠭᠣᠯ"));
  EXPECT_FALSE(std::filesystem::exists(packs() / "mvf_user.bin"));
  EXPECT_NE(stored_model("mvf").find("ᠮᠣᠩᠭᠣᠯ"), std::string::npos);
}

TEST_F(LexiconSnapshotTest, NoLexiconGivesNoneAndNoLogLine) {
  make_context();
  store_model_with_word("mvf", "ᠦᠭᠡ");
  log_->clear();
  const Language languages[] = {Language::Latin, Language::Zh, Language::MnCyrl};  // no lexicon, no stored model
  for (Language language : languages) {
    SCOPED_TRACE(language_code(language));
    EXPECT_EQ(exported(language), std::nullopt);
  }
  EXPECT_EQ(log_->size(), 0u) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

TEST_F(LexiconSnapshotTest, AFailureIsLoggedOnceAndReturned) {
  auto flush_fails = std::make_shared<std::atomic<bool>>(false);
  make_context([&](EngineManagerEnv& env) {
    env.writer_calls.acknowledge = [flush_fails, real = env.writer_calls.acknowledge](
                                       EngineOwner* owner, FinalizedWork** work, WriterResult** out) {
      const std::int32_t status = real(owner, work, out);
      if (status == 0 && flush_fails->load() && (*out)->outcome != kCloseJobKind) (*out)->status = -4;
      return status;
    };
  });
  store_model_with_word("mn_cyrl", "үг");
  store_model_with_word("mvf", "ᠦᠭᠡ");
  testdata::break_lock(manager_->load_locks[static_cast<std::size_t>(Language::MnCyrl)]);
  load_mvf();
  flush_fails->store(true);
  struct Case {
    const char* name;
    Language language;
    std::string error;
  };
  const Case cases[] = {
      {"broken load lock", Language::MnCyrl, "语种加载锁失效"},
      {"flush refused by the writer: no stale text", Language::Mvf, "模型事务失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_->clear();
    auto snapshot = export_lexicon_snapshot(*manager_, c.language);
    ASSERT_FALSE(snapshot.has_value());
    EXPECT_EQ(snapshot.error(), c.error);
    EXPECT_EQ(log_->lines(LogLevel::Warn), std::vector<std::string>{c.error});
  }
}

TEST_F(LexiconSnapshotTest, ABrokenLexiconLockFailsLoadedOrNot) {
  make_context();
  store_model_with_word("mvf", "ᠦᠭᠡ");
  testdata::break_lock(manager_->lexicon_locks[static_cast<std::size_t>(Language::Zh)]);
  testdata::break_lock(manager_->lexicon_locks[static_cast<std::size_t>(Language::Mvf)]);
  load_mvf();
  for (Language language : {Language::Zh, Language::Mvf}) {
    SCOPED_TRACE(language_code(language));
    auto snapshot = export_lexicon_snapshot(*manager_, language);
    ASSERT_FALSE(snapshot.has_value());
    EXPECT_EQ(snapshot.error(), "个人词库正在重置");
  }
  EXPECT_EQ(log_->count(LogLevel::Warn, "个人词库正在重置"), 2u);
}

// An engine published while the export waits for the load lock holds what the store may lack: the
// export must go through its writer. That writer refuses the flush here, so only the writer's road
// gives the failure.
TEST_F(LexiconSnapshotTest, AnEngineLoadedWhileTheExportWaitsIsFlushedFirst) {
  make_context();
  store_model_with_word("mvf", "ᠦᠭᠡ");
  std::optional<Result<std::optional<std::string>>> snapshot;
  std::thread exporter;
  {
    auto loading = manager_->load_locks[static_cast<std::size_t>(Language::Mvf)].lock();
    ASSERT_TRUE(loading);
    exporter = std::thread([&] { snapshot = export_lexicon_snapshot(*manager_, Language::Mvf); });
    // Long enough for the exporter to find no engine and wait for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto slot = std::make_shared<EngineSlot>(0);
    **slot->engine_state.lock() =
        EngineState{EngineStateKind::Loaded, testdata::writer_engine(dir_, Language::Mvf, nullptr, {.status = -4})};
    (**manager_->slots.lock())[Language::Mvf] = std::move(slot);
  }
  exporter.join();
  ASSERT_TRUE(snapshot.has_value());
  ASSERT_FALSE(snapshot->has_value());
  EXPECT_EQ(snapshot->error(), "模型事务失败");
}

}  // namespace
}  // namespace tavn
