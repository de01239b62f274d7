// Imports of a personal-lexicon snapshot through a loaded language's model writer.
#include "net/lexicon_import.h"

#include <gtest/gtest.h>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/model_writer.h"
#include "temp_dir/temp_dir_test.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

std::string mvf_model_text(const std::vector<std::string>& words) {
  return testdata::model_text_of(Language::Mvf, words);
}

class LexiconImportTest : public testdata::TempDirTest {
 protected:
  EngineManager& open_manager(testdata::WriterAnswerEdit edit = {}) {
    manager_ = testdata::manager_with_writer_engine(dir_, Language::Mvf, edit);
    return *manager_;
  }
  std::optional<std::vector<std::string>> model_words() const { return testdata::model_file_words(dir_, Language::Mvf); }
  void TearDown() override {
    manager_.reset();
    TempDirTest::TearDown();
  }

  std::shared_ptr<EngineManager> manager_;
};

TEST_F(LexiconImportTest, ASnapshotIsMergedOrReplacesTheModelAndIsConfirmedOnDisk) {
  EngineManager& manager = open_manager();
  EXPECT_EQ(import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠠ"}), false), true);
  EXPECT_EQ(import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠡ"}), true), true);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠠ", "ᠡ"}));
  EXPECT_EQ(import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠢ"}), false), true);
  EXPECT_EQ(model_words(), (std::vector<std::string>{"ᠢ"}));
}

TEST_F(LexiconImportTest, RefusalsLeaveTheModelAsItWas) {
  EngineManager& manager = open_manager();
  struct Case {
    const char* name;
    Language language;
    std::string snapshot;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no engine loaded", Language::Zh, mvf_model_text({"ᠠ"}), "语种没有个人词库"},
      {"latin", Language::Latin, mvf_model_text({"ᠠ"}), "语种没有个人词库"},
      {"a NUL inside", Language::Mvf, std::string("{\"v\":1\0}", 8), "模型参数包含 NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto imported = import_lexicon_snapshot(manager, c.language, c.snapshot, true);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error(), c.error);
  }
  auto mismatched = import_lexicon_snapshot(manager, Language::Mvf, R"({"v":1,"lang":"zh","n":0,"uni":{},"bi":{}})", true);
  ASSERT_FALSE(mismatched);
  EXPECT_NE(mismatched.error().find("model language mismatch"), std::string::npos) << mismatched.error();
  EXPECT_EQ(model_words(), std::nullopt);
  // The lock is free again after every refusal.
  EXPECT_TRUE(import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true));
}

TEST_F(LexiconImportTest, ABrokenLexiconLockSaysTheLexiconIsBeingReset) {
  EngineManager& manager = open_manager();
  try {
    auto held = manager.lexicon_locks[static_cast<std::size_t>(Language::Mvf)].lock();
    throw 1;
  } catch (int) {
  }
  auto imported = import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error(), "个人词库正在重置");
}

TEST_F(LexiconImportTest, TheWritersAnswerDecidesConfirmedUnconfirmedOrFailed) {
  struct Case {
    const char* name;
    testdata::WriterAnswerEdit edit;
    Result<bool> outcome;
  };
  const std::vector<Case> cases = {
      {"unconfirmed", {.durability = kDurabilityUnconfirmed}, false},
      {"not committed", {.durability = 3}, fail("个人词库未提交")},
      {"failed", {.status = -4}, fail("模型事务失败")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineManager& manager = open_manager(c.edit);
    EXPECT_EQ(import_lexicon_snapshot(manager, Language::Mvf, mvf_model_text({"ᠠ"}), true), c.outcome);
    manager_.reset();
  }
}

}  // namespace
}  // namespace tavn
