// SPDX-License-Identifier: Apache-2.0
// translate_recent.json: what the reader makes of a file, and what a save and a clear do to it,
// with a broken file, a full list and another writer holding the lock.
#include "store/translation_recents_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "captured_log/captured_log.h"
#include "data_files/file_transaction.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::read_file;
using testdata::write_file;

Recent recent(std::string src, std::string target_lang, std::string dst = "译文") {
  return Recent{std::move(src), std::move(dst), "cloud", "auto", std::move(target_lang)};
}

class RecentsFileTest : public testdata::TempDirTest {
 protected:
  std::filesystem::path file() const { return dir_ / kRecentsFileName; }
  std::filesystem::path broken() const { return dir_ / kRecentsBrokenFileName; }
  Result<std::vector<Recent>> add(const Recent& entry) { return add_translate_recent(dir_, entry, log_); }
  std::vector<Recent> on_disk() const {
    auto read = translate_recents_load(file());
    EXPECT_TRUE(read.has_value()) << read.error();
    return read.value_or(std::vector<Recent>{});
  }
  std::vector<std::string> warnings() { return log_.lines(LogLevel::Warn); }

  testdata::CapturedLog log_;
};

struct ParseCase {
  const char* name;
  std::optional<std::string> bytes;  // none: no file
  std::vector<Recent> recents;       // when error is empty
  std::string error;                 // the whole error text
};

class RecentsParseTest : public RecentsFileTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(RecentsParseTest, FileGivesListOrError) {
  const ParseCase& c = GetParam();
  if (c.bytes) write_file(file(), *c.bytes);
  auto parsed = translate_recents_load(file());
  if (c.error.empty()) {
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed, c.recents);
  } else {
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecentsParseTest,
    ::testing::Values(
        ParseCase{"Missing", std::nullopt, {}, ""},
        ParseCase{"EmptyArray", "[]", {}, ""},
        ParseCase{"OnlySrcAndDst", R"([{"src":"你好","dst":"hello"}])", {Recent{"你好", "hello", "", "", ""}}, ""},
        ParseCase{"AllKeysOthersIgnoredSpacesAllowed",
                  "[ {\"x\":1, \"target_lang\":\"ru\",\"source_lang\":\"mvf\",\"from\":\"cloud\",\"dst\":\"b\","
                  "\"src\":\"a\"} ,\n {\"src\":\"c\",\"dst\":\"d\",\"extra\":[null]}]",
                  {Recent{"a", "b", "cloud", "mvf", "ru"}, Recent{"c", "d", "", "", ""}},
                  ""},
        ParseCase{"ArrayForm", R"([["a","b"],["c","d","local","auto","mn_cyrl"]])",
                  {Recent{"a", "b", "", "", ""}, Recent{"c", "d", "local", "auto", "mn_cyrl"}}, ""},
        ParseCase{"ArrayFormTooShort", R"([["a"]])", {},
                  "解析翻译记录失败：invalid length 1, expected struct Recent with 5 elements at line 1 column 7"},
        ParseCase{"ObjectInsteadOfArray", "{\"src\":\"a\",\"dst\":\"b\"}", {},
                  "解析翻译记录失败：invalid type: object, expected a sequence at line 1 column 22"},
        ParseCase{"MissingDst", "[\n{\"src\":\"a\"}]", {},
                  "解析翻译记录失败：missing field `dst` at line 2 column 12"},
        ParseCase{"RepeatedKey", "[{\"src\":\"a\",\"dst\":\"b\",\"src\":\"c\"}]", {},
                  "解析翻译记录失败：duplicate key at line 1 column 32"},
        ParseCase{"RepeatedIgnoredKey", "[{\"src\":\"a\",\"dst\":\"b\",\"x\":1,\"x\":2}]", {},
                  "解析翻译记录失败：duplicate key at line 1 column 34"},
        ParseCase{"NonStringValue", "[{\"src\":\"a\",\"dst\":7}]", {},
                  "解析翻译记录失败：invalid type: integer `7`, expected a string at line 1 column 20"},
        ParseCase{"InvalidUtf8", "[{\"src\":\"\xff\",\"dst\":\"b\"}]", {},
                  "解析翻译记录失败：invalid UTF-8 at line 1 column 10"},
        ParseCase{"TextAfterTheArray", "[] []", {}, "解析翻译记录失败：trailing characters at line 1 column 4"},
        ParseCase{"Empty", "", {}, "解析翻译记录失败：unexpected end of text at line 1 column 1"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST_F(RecentsFileTest, AFileThatCannotBeReadIsTheReadError) {
  std::filesystem::create_directory(file());
  auto parsed = translate_recents_load(file());
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error(), std::string(kRecentsReadFailed) + "Is a directory");
}

TEST_F(RecentsFileTest, WrittenJsonIsCompactInKeyOrderAndReadsBack) {
  const std::vector<Recent> list = {Recent{"a\"\n\x01", "b", "cloud", "auto", "en"}, Recent{"", "", "", "", ""}};
  const std::string json = translate_recents_json(list);
  EXPECT_EQ(json,
            R"([{"src":"a\"\n\u0001","dst":"b","from":"cloud","source_lang":"auto","target_lang":"en"},)"
            R"({"src":"","dst":"","from":"","source_lang":"","target_lang":""}])");
  EXPECT_EQ(translate_recents_from_json(json), list);
  EXPECT_EQ(translate_recents_json({}), "[]");
}

TEST_F(RecentsFileTest, SameTextAndTargetIsKeptOnceAtTheFrontAnotherTargetTwice) {
  ASSERT_TRUE(add(recent("你好", "en", "hello")));
  ASSERT_TRUE(add(recent("再见", "en", "bye")));
  ASSERT_TRUE(add(recent("你好", "ru", "привет")));
  auto saved = add(recent("你好", "en", "hi"));
  ASSERT_TRUE(saved) << saved.error();
  const std::vector<Recent> expected = {recent("你好", "en", "hi"), recent("你好", "ru", "привет"),
                                        recent("再见", "en", "bye")};
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(on_disk(), expected);
  // The comparison is exact: a different spacing is another text.
  ASSERT_TRUE(add(recent("你好 ", "en")));
  EXPECT_EQ(on_disk().size(), 4U);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(RecentsFileTest, TheFiftyFirstEntryDropsTheOldest) {
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(add(recent("text " + std::to_string(i), "en")));
  const std::vector<Recent> saved = on_disk();
  ASSERT_EQ(saved.size(), kRecentsLimit);
  EXPECT_EQ(saved.front().src, "text 50");
  EXPECT_EQ(saved.back().src, "text 1");
}

// A file that does not parse would otherwise block every later save: it is kept aside and the
// save goes on from an empty list.
TEST_F(RecentsFileTest, ABrokenFileIsKeptAsBadWithOneWarningAndTheSaveGoesOn) {
  write_file(broken(), "older broken");
  write_file(file(), "{\"src\":");
  auto saved = add(recent("你好", "en"));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, std::vector<Recent>{recent("你好", "en")});
  EXPECT_EQ(on_disk(), *saved);
  EXPECT_EQ(read_file(broken()), "{\"src\":");
  ASSERT_EQ(warnings(), std::vector<std::string>{"解析翻译记录失败：unexpected end of text at line 1 column 8"});
  EXPECT_EQ(log_.size(), 1U);
  // The next save reads the good file and keeps its entry.
  ASSERT_TRUE(add(recent("再见", "en")));
  EXPECT_EQ(on_disk().size(), 2U);
  EXPECT_EQ(warnings().size(), 1U);
}

TEST_F(RecentsFileTest, AnUnreadableFileStopsTheSaveAndStaysAsItWas) {
  std::filesystem::create_directory(file());
  auto saved = add(recent("你好", "en"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), std::string(kRecentsReadFailed) + "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  EXPECT_FALSE(std::filesystem::exists(broken()));
}

TEST_F(RecentsFileTest, TheSavedFileIsPrivateToTheUserWhateverItWasBefore) {
  write_file(file(), "[]");
  std::filesystem::permissions(file(), std::filesystem::perms(0644));
  ASSERT_TRUE(add(recent("你好", "en")));
  EXPECT_EQ(std::filesystem::status(file()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RecentsFileTest, AWriteThatFailsIsTheSaveErrorAndTheFileStays) {
  write_file(file(), "[]");
  { auto made = lock_file_transaction(file(), true); }  // the lock file exists before the folder closes
  std::filesystem::permissions(dir_, std::filesystem::perms(0500));
  const bool closed = !std::filesystem::exists(dir_ / "probe") && [&] {
    try {
      write_file(dir_ / "probe", "x");
      return false;
    } catch (...) {
      return true;
    }
  }();
  auto saved = add(recent("你好", "en"));
  std::filesystem::permissions(dir_, std::filesystem::perms(0700));
  if (!closed) GTEST_SKIP() << "a folder without write permission is still writable for this user";
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), std::string(kRecentsSaveFailed) + "Permission denied (os error 13)");
  EXPECT_EQ(read_file(file()), "[]");
}

TEST_F(RecentsFileTest, ALockThatCannotBeTakenIsItsError) {
  write_file(dir_ / "not-a-folder", "x");
  auto saved = add_translate_recent(dir_ / "not-a-folder", recent("你好", "en"), log_);
  ASSERT_FALSE(saved);
  auto locked = lock_file_transaction(dir_ / "not-a-folder" / kRecentsFileName, true);
  ASSERT_TRUE(std::holds_alternative<std::string>(locked));
  EXPECT_EQ(saved.error(), std::get<std::string>(locked));
  auto removed = remove_translate_recents(dir_ / "not-a-folder");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), std::get<std::string>(locked));
}

TEST_F(RecentsFileTest, AHeldLockIsBusyAndLeavesTheFileUntouched) {
  write_file(file(), "{broken");
  FileTransactionOutcome held = lock_file_transaction(file(), true);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));

  auto saved = add(recent("你好", "en"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kFileTransactionBusyText);
  auto removed = remove_translate_recents(dir_);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), kFileTransactionBusyText);

  EXPECT_EQ(read_file(file()), "{broken");
  EXPECT_FALSE(std::filesystem::exists(broken()));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(RecentsFileTest, RemoveTakesTheFileAndAMissingOneCountsAsRemoved) {
  ASSERT_TRUE(add(recent("你好", "en")));
  ASSERT_TRUE(remove_translate_recents(dir_));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(remove_translate_recents(dir_));
  EXPECT_EQ(translate_recents_load(file()), std::vector<Recent>{});
}

TEST_F(RecentsFileTest, RemoveThatFailsIsTheClearError) {
  std::filesystem::create_directory(file());
  write_file(file() / "inside", "x");
  auto removed = remove_translate_recents(dir_);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), std::string(kRecentsClearFailed) + "Directory not empty (os error 39)");
}

}  // namespace
}  // namespace tavn
