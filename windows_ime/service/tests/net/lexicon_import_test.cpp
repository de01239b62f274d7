// SPDX-License-Identifier: Apache-2.0
// Imports of a personal lexicon: through a loaded language's model writer, or straight into the
// model store of a language without an engine.
#include "net/lexicon_import.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "engine_mgr/model_writer.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/writer_work.h"
#include "temp_dir/temp_dir_test.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

// Feeds model texts to import_personal_lexicon and reads back the words that reached the disk. The
// fixture builds a manager with a loaded engine, whose writer takes the import, or one without,
// where the import goes to the model store. A result of true means confirmed on disk, false means
// written but unconfirmed, and an error means refused or failed. Edited writer answers and a
// replaced store function bring about the outcomes a working disk would not give. The last test
// lets an engine appear while an import waits for the load lock.
std::string mvf_model_text(const std::vector<std::string>& words) {
  return testdata::model_text_of(Language::Mvf, words);
}

// Whether another thread takes the lock within a few seconds; one left waiting is let go, so that
// the test fails instead of hanging.
bool free_for_another_thread(PoisonMutex<std::monostate>& lock) {
  // The flag is shared because the detached thread may still be waiting when this function
  // returns; a local flag would be gone when it stored its answer. The guard is a temporary, so a
  // lock that is taken is released at once.
  auto taken = std::make_shared<std::atomic<bool>>(false);
  std::thread([&lock, taken] { taken->store(lock.lock().has_value()); }).detach();
  // 500 polls of 10 ms give up after about five seconds.
  for (int i = 0; i < 500 && !taken->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return taken->load();
}

// Holds one manager at a time. The two kinds keep their models in different directories, so
// model_words() and stored_words() together tell which path an import took; nullopt from either
// stands for no model there.
class LexiconImportTest : public testdata::TempDirTest {
 protected:
  // A manager with the language's engine loaded; its model lies in dir_/.user.
  EngineManager& open_manager(testdata::WriterAnswerEdit edit = {}) {
    manager_ = testdata::manager_with_writer_engine(dir_, Language::Mvf, edit);
    return *manager_;
  }
  // A manager without any engine; the stores lie in dir_/packs/.user.
  EngineManager& open_store_manager(ModelStoreImport store_import = model_store_import) {
    EngineManagerEnv env;
    env.log = log_;
    env.store_import = std::move(store_import);
    manager_ = std::make_shared<EngineManager>(PackDirs{dir_ / "bundle", dir_ / "packs"}, std::move(env));
    return *manager_;
  }
  // Puts a loaded mvf engine into the manager's table, as a finished load does.
  void publish_mvf_engine() {
    // The slot is filled before it enters the table, so whoever finds it under the language sees a
    // loaded engine and not a half-made one.
    auto slot = std::make_shared<EngineSlot>(0);
    **slot->engine_state.lock() =
        EngineState{EngineStateKind::Loaded, testdata::writer_engine(dir_, Language::Mvf, nullptr)};
    (**manager_->slots.lock())[Language::Mvf] = std::move(slot);
  }
  std::optional<std::vector<std::string>> model_words() const {
    return testdata::model_file_words(dir_, Language::Mvf);
  }
  std::optional<std::vector<std::string>> stored_words() const {
    return testdata::model_file_words(dir_ / "packs", Language::Mvf);
  }
  PoisonMutex<std::monostate>& lexicon_lock() {
    return manager_->lexicon_locks[static_cast<std::size_t>(Language::Mvf)];
  }
  // The fixture's hold on the manager goes first, while the directory its models lie in still
  // exists.
  void TearDown() override {
    manager_.reset();
    TempDirTest::TearDown();
  }

  std::shared_ptr<testdata::CapturedLog> log_ = std::make_shared<testdata::CapturedLog>();
  std::shared_ptr<EngineManager> manager_;
};

// The last argument chooses between merging (true) and replacing (false): the second import adds
// to the first word, the third leaves only its own.
TEST_F(LexiconImportTest, ASnapshotIsMergedOrReplacesTheModelAndIsConfirmedOnDisk) {
  EngineManager& manager = open_manager();
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), false), true);
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠡ"}), true), true);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠠ", "ᠡ"}));
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠢ"}), false), true);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠢ"}));
}

TEST_F(LexiconImportTest, WithoutAnEngineTheStoreIsMergedOrReplacedAndConfirmed) {
  EngineManager& manager = open_store_manager();
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), false), true);
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠡ"}), true), true);
  EXPECT_EQ(stored_words(), (std::vector<std::string>{"ᠠ", "ᠡ"}));
  EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠢ"}), false), true);
  EXPECT_EQ(stored_words(), (std::vector<std::string>{"ᠢ"}));
  // Importing into the store must not load an engine or leave a slot in the table as a side
  // effect.
  EXPECT_FALSE(manager.slots.lock().value()->contains(Language::Mvf));
  EXPECT_EQ(log_->size(), 0u);
}

TEST_F(LexiconImportTest, RefusalsLeaveTheModelAsItWas) {
  // Eight bytes are counted out so that the NUL and the brace after it stay in the string; without
  // the length it would end at the 1.
  const std::string with_nul("{\"v\":1\0}", 8);
  struct Case {
    const char* name;
    bool loaded;
    Language language;
    std::string snapshot;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"latin", true, Language::Latin, mvf_model_text({"ᠠ"}), "语种没有个人词库"},
      {"latin without engines", false, Language::Latin, mvf_model_text({"ᠠ"}), "语种没有个人词库"},
      {"a NUL inside, loaded", true, Language::Mvf, with_nul, "模型参数包含 NUL"},
      {"a NUL inside, not loaded", false, Language::Mvf, with_nul, "模型参数包含 NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineManager& manager = c.loaded ? open_manager() : open_store_manager();
    auto imported = import_personal_lexicon(manager, c.language, c.snapshot, true);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), c.error);
    // Both places are checked whichever manager is open, so a refusal that wrote through the wrong
    // path would show too.
    EXPECT_EQ(model_words(), std::nullopt);
    EXPECT_EQ(stored_words(), std::nullopt);
    // The lock is free again after every refusal.
    EXPECT_TRUE(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true));
    // The successful import just above left a model behind. It has to go, or the next row would
    // find words where it expects nullopt.
    manager_.reset();
    std::filesystem::remove_all(dir_ / ".user");
    std::filesystem::remove_all(dir_ / "packs");
  }
  // This text has no NUL and names a real language, but not the one it is imported for, so the
  // refusal comes with the model's own message; only a part of it is compared.
  EngineManager& manager = open_manager();
  auto mismatched =
      import_personal_lexicon(manager, Language::Mvf, R"({"v":1,"lang":"zh","n":0,"uni":{},"bi":{}})", true);
  ASSERT_FALSE(mismatched);
  EXPECT_NE(mismatched.error().find("model language mismatch"), std::string::npos) << mismatched.error();
  EXPECT_EQ(model_words(), std::nullopt);
}

TEST_F(LexiconImportTest, ABrokenLexiconLockSaysTheLexiconIsBeingResetLoadedOrNot) {
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "loaded" : "not loaded");
    EngineManager& manager = loaded ? open_manager() : open_store_manager();
    // A broken lock has to refuse the import before anything is written, with the same message
    // whether or not an engine is loaded.
    testdata::break_lock(lexicon_lock());
    auto imported = import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), "个人词库正在重置");
    EXPECT_EQ(model_words(), std::nullopt);
    EXPECT_EQ(stored_words(), std::nullopt);
    manager_.reset();
  }
}

TEST_F(LexiconImportTest, TheWritersAnswerDecidesConfirmedUnconfirmedOrFailed) {
  struct Case {
    const char* name;
    // Changes fields of the writer's answer, or keeps it from answering at all. An unconfirmed
    // durability gives false even with the publication flag set; without it, that flag alone is an
    // error.
    testdata::WriterAnswerEdit edit;
    Result<bool> outcome;
  };
  const std::vector<Case> cases = {
      {"unconfirmed", {.durability = kDurabilityUnconfirmed}, false},
      {"not committed", {.durability = 3}, fail("个人词库未提交")},
      {"failed", {.status = -4}, fail("模型事务失败")},
      {"a publication no store commit confirmed", {.flags = kResultPublication}, fail("个人词库未写入磁盘")},
      {"unconfirmed, whatever the flags", {.durability = kDurabilityUnconfirmed, .flags = kResultPublication}, false},
      {"the writer stops without answering", {.stop_unanswered = true}, fail("模型写入线程提前退出")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineManager& manager = open_manager(c.edit);
    EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true), c.outcome);
    // Asked from another thread because a lock still held by this one could not be tested by
    // taking it here. It matters most in the row where the writer stops without answering.
    EXPECT_TRUE(free_for_another_thread(lexicon_lock()));
    manager_.reset();
  }
}

TEST_F(LexiconImportTest, TheStoresAnswerDecidesConfirmedUnconfirmedOrFailed) {
  struct Case {
    const char* name;
    int code;
    Result<bool> outcome;
    // A commit with a warning still counts as written, so its reason goes to the log and the
    // result is false. A failure hands the reason back as the error and logs nothing.
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"committed, durability unconfirmed", kStoreCommittedWarning, false,
       {"用户模型已提交，耐久性待确认：the directory was not synced"}},
      {"failed", kStoreFailed, fail("the directory was not synced"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_->clear();
    // Stands in for the store's import: it leaves its reason in the last-error text and returns
    // the row's code, writing no file.
    EngineManager& manager = open_store_manager([code = c.code](ModelFileStore*, const char*, std::uint8_t) {
      set_engine_last_error("the directory was not synced");
      return code;
    });
    EXPECT_EQ(import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true), c.outcome);
    EXPECT_EQ(log_->lines(LogLevel::Warn), c.warnings);
    EXPECT_EQ(log_->size(), c.warnings.size());
    manager_.reset();
  }
}

// A load that publishes its engine while the import waits for the load lock: the import must then
// go through the new engine's writer, never write the store the writer owns.
TEST_F(LexiconImportTest, AnEngineLoadedWhileTheImportWaitsTakesTheImport) {
  EngineManager& manager = open_store_manager();
  std::optional<Result<bool>> imported;
  std::thread importer;
  {
    // Held until the end of this block, so the engine is published before the importer can get
    // past the load lock.
    auto loading = manager.load_locks[static_cast<std::size_t>(Language::Mvf)].lock();
    ASSERT_TRUE(loading);
    importer = std::thread(
        [&] { imported = import_personal_lexicon(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true); });
    // Long enough for the importer to find no engine and wait for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    publish_mvf_engine();
  }
  // Joining comes before reading the result, which the importer's thread writes without a lock.
  importer.join();
  ASSERT_TRUE(imported.has_value());
  EXPECT_EQ(*imported, true);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠠ"}));
  // A word in the store here would mean that the import kept to its first finding of no engine and
  // did not look again after the wait.
  EXPECT_EQ(stored_words(), std::nullopt);
}

}  // namespace
}  // namespace tavn
