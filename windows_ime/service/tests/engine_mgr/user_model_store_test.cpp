// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/user_model_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ime_core/engine_owner/last_error.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::read_file;
using testdata::write_file;

class RecordingLog final : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override { lines.emplace_back(level, std::string(text)); }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

std::string word_model(std::string_view language, std::string_view words) {
  return std::string(R"({"v": 1, "lang": ")") + std::string(language) + R"(", "n": 2, "uni": {)" + std::string(words) +
         R"(}, "bi": {}})";
}

struct ExternText {
  char* text = nullptr;
  ~ExternText() { free_extern_string(text); }
};

class UserModelStore : public testdata::TempDirTest {
 protected:
  RecordingLog log_;
};

TEST_F(UserModelStore, ModelPathIsUnderTheHiddenUserFolder) {
  EXPECT_EQ(user_model_path("/base", "mn_cyrl"), std::filesystem::path("/base/.user/mn_cyrl_user.json"));
}

TEST_F(UserModelStore, OpensWithTheIdentityOfTheBaseAndMakesTheFolder) {
  const std::filesystem::path base = dir_ / "deep" / "base";
  auto store = user_model_dir(base, "zh", false, log_);
  ASSERT_TRUE(store.has_value()) << store.error();
  EXPECT_TRUE(std::filesystem::is_directory(base / ".user"));
  EXPECT_EQ(read_file(base / ".local-installation").size(), 65u);
  ASSERT_EQ(model_store_import(store->get(), word_model("zh", R"("w": 1)").c_str(), 1), kStoreDone);
  EXPECT_TRUE(std::filesystem::exists(user_model_path(base, "zh")));
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(UserModelStore, CaseFoldingIsForMongolianCyrillicOnlyAndIncognitoIsPassed) {
  struct Case {
    const char* language;
    bool incognito;
    bool case_fold;
  };
  const Case cases[] = {{"mn_cyrl", false, true}, {"mvf", true, false}, {"zh", false, false}};
  for (const Case& c : cases) {
    auto store = user_model_dir(dir_, c.language, c.incognito, log_);
    ASSERT_TRUE(store.has_value()) << store.error();
    // Without a file the lease's model is a fresh one made with the store's flags.
    auto lease = acquire_store_lease(**store, TransactionPurpose::ReadOnly);
    ASSERT_TRUE(lease.has_value()) << lease.error().message;
    EXPECT_EQ(lease->model->language, c.language);
    EXPECT_EQ(lease->model->case_fold, c.case_fold) << c.language;
    EXPECT_EQ(lease->model->incognito, c.incognito) << c.language;
    release_writer_lease(std::move(*lease));
  }
}

TEST_F(UserModelStore, BlockListIsUsedOnlyWhenItIsARegularFile) {
  struct Case {
    const char* name;
    bool make_file;
    bool make_folder;
    bool blocked;
  };
  const Case cases[] = {{"missing", false, false, false}, {"folder", false, true, false}, {"file", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path base = dir_ / c.name;
    std::filesystem::create_directories(base / "zh");
    if (c.make_file) write_file(base / "zh" / "zh_block.tsv", "bad\tblock_word\n");
    if (c.make_folder) std::filesystem::create_directory(base / "zh" / "zh_block.tsv");
    auto store = user_model_dir(base, "zh", false, log_);
    ASSERT_TRUE(store.has_value()) << store.error();
    ASSERT_EQ(model_store_import(store->get(), word_model("zh", R"("bad": 1, "good": 1)").c_str(), 1), kStoreDone)
        << take_engine_last_error();
    const std::string file = read_file(user_model_path(base, "zh"));
    EXPECT_NE(file.find("\"good\""), std::string::npos);
    EXPECT_EQ(file.find("\"bad\"") == std::string::npos, c.blocked);
  }
}

TEST_F(UserModelStore, ArgumentsThatCannotReachTheStoreAreRefused) {
  struct Case {
    std::filesystem::path base;
    std::string language;
    const char* error;
  };
  const Case cases[] = {
      {dir_ / "ok\xFF", "zh", "模型路径不是有效 UTF-8"},
      {dir_ / "nul", std::string("z\0h", 3), "模型参数包含 NUL"},
  };
  for (const Case& c : cases) {
    auto store = user_model_dir(c.base, c.language, false, log_);
    ASSERT_FALSE(store.has_value()) << c.error;
    EXPECT_EQ(store.error(), c.error);
  }
  // A folder that cannot be made gives the OS text.
  write_file(dir_ / "plain", "");
  auto blocked = user_model_dir(dir_ / "plain", "zh", false, log_);
  ASSERT_FALSE(blocked.has_value());
  EXPECT_FALSE(blocked.error().empty());
}

TEST_F(UserModelStore, AMalformedIdentityIsLoggedAsAWarning) {
  write_file(dir_ / ".local-installation", "not an identity\n");
  auto store = user_model_dir(dir_, "zh", false, log_);
  ASSERT_TRUE(store.has_value()) << store.error();
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].first, LogLevel::Warn);
}

TEST_F(UserModelStore, ADamagedModelMovedAsideIsLoggedWhereTheStoreLogIsRouted) {
  auto store = user_model_dir(dir_, "zh", false, log_);
  ASSERT_TRUE(store.has_value()) << store.error();
  write_file(user_model_path(dir_, "zh"), "\xFF");
  RecordingLog service_log;
  route_model_store_log(&service_log);
  ExternText out;
  const int code = model_store_snapshot(store->get(), &out.text);
  route_model_store_log(nullptr);
  EXPECT_EQ(code, kStoreNoModelFile) << take_engine_last_error();
  ASSERT_EQ(service_log.lines.size(), 1u);
  EXPECT_EQ(service_log.lines[0].first, LogLevel::Warn);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(UserModelStore, LastErrorIsReadLenientlyWithADefault) {
  std::string fresh_thread;
  std::thread([&] { fresh_thread = take_engine_last_error(); }).join();
  EXPECT_EQ(fresh_thread, "原生模型操作失败");
  set_engine_last_error("bad \xFF byte");
  EXPECT_EQ(take_engine_last_error(), "bad \xEF\xBF\xBD byte");
}

TEST_F(UserModelStore, CommitCodesBecomeSuccessWarningOrFailure) {
  struct Case {
    int code;
    bool ok;
    bool warned;
  };
  const Case cases[] = {{kStoreDone, true, false},
                        {kStoreCommittedWarning, true, true},
                        {kStoreFailed, false, false},
                        {kStoreModelExists, false, false}};
  for (const Case& c : cases) {
    RecordingLog log;
    set_engine_last_error("the text");
    const Result<void> reported = report_model_commit(c.code, log);
    EXPECT_EQ(reported.has_value(), c.ok) << c.code;
    if (!c.ok) {
      EXPECT_EQ(reported.error(), "the text");
    }
    if (c.warned) {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].first, LogLevel::Warn);
      EXPECT_EQ(log.lines[0].second, "用户模型已提交，耐久性待确认：the text");
    } else {
      EXPECT_TRUE(log.lines.empty()) << c.code;
    }
  }
  EXPECT_EQ(legacy_copy_not_removed("Permission denied"),
            "新学习记录已提交，移除旧副本失败：Permission denied");
}

}  // namespace
}  // namespace tavn
