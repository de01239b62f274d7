// SPDX-License-Identifier: Apache-2.0
// translate_recent.json written by the settings program: the order and limit of the list, the
// file's form and mode, the waiting lock, and clearing it.
#include "settings_file/translation_history.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "data_files/file_transaction.h"
#include "settings_file/locked_delete.h"
#include "store/translation_recents_file.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_file {
namespace {

using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;

// Saves entries one at a time with save_translation_recent and reads the list back with
// translate_recents_load. A save waits for the file's lock, loads the list as it is then, puts the
// new entry in front and replaces the file by way of a temporary; a list that does not parse stops
// it with the file unchanged. delete_file_locked clears the history under the same lock. Several
// tests rely on POSIX modes, symbolic links and the system's error texts.
constexpr auto kPrivate = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// The provider and the source language are fixed, so entries made here differ only in source text,
// target and translation.
Recent recent(std::string src, std::string target_lang, std::string dst = "译文") {
  return Recent{std::move(src), std::move(dst), "cloud", "auto", std::move(target_lang)};
}

class TranslationHistoryTest : public testdata::TempDirTest {
 protected:
  std::filesystem::path file() const { return dir_ / kRecentsFileName; }
  // A failed load is recorded as a test failure before the empty list is returned, so it cannot
  // pass for an empty history.
  std::vector<Recent> on_disk() const {
    auto read = translate_recents_load(file());
    EXPECT_TRUE(read.has_value()) << read.error();
    return read.value_or(std::vector<Recent>{});
  }
};

TEST_F(TranslationHistoryTest, TheSameSourceAndTargetMoveToTheFront) {
  ASSERT_TRUE(save_translation_recent(file(), recent("你好", "en", "hello")));
  ASSERT_TRUE(save_translation_recent(file(), recent("再见", "en", "bye")));
  ASSERT_TRUE(save_translation_recent(file(), recent("你好", "ru", "привет")));
  // The list is now 你好/ru, 再见/en, 你好/en. This save takes out the last of them and puts the new
  // translation in front; the Russian entry stays, because the target language is part of what
  // makes two entries the same.
  auto saved = save_translation_recent(file(), recent("你好", "en", "hi"));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(on_disk(), (std::vector<Recent>{recent("你好", "en", "hi"), recent("你好", "ru", "привет"),
                                            recent("再见", "en", "bye")}));
}

TEST_F(TranslationHistoryTest, TheFiftyFirstEntryDropsTheOldest) {
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(save_translation_recent(file(), recent("text " + std::to_string(i), "en")));
  const std::vector<Recent> saved = on_disk();
  // Entries 0 to 50 are 51 saves against a limit of 50, so "text 0" is the one that falls off the
  // end.
  ASSERT_EQ(saved.size(), 50U);
  EXPECT_EQ(saved.front().src, "text 50");
  EXPECT_EQ(saved.back().src, "text 1");
}

TEST_F(TranslationHistoryTest, TheFileIsCompactInKeyOrderPrivateAndLeavesNoTemporary) {
  write_file(file(), "[]");
  // Readable by others at first, so the private mode checked below shows that a save does not
  // carry over the old file's mode.
  std::filesystem::permissions(file(), std::filesystem::perms(0644));
  ASSERT_TRUE(save_translation_recent(file(), Recent{"a\"b", "c", "cloud", "zh", "en"}));
  // Compared byte for byte: no spaces, the keys in this order and the quote escaped.
  EXPECT_EQ(read_file(file()), R"([{"src":"a\"b","dst":"c","from":"cloud","source_lang":"zh","target_lang":"en"}])");
  EXPECT_EQ(std::filesystem::status(file()).permissions(), kPrivate);
  // The lock file stays beside the history after a save; only the temporary has to be gone.
  EXPECT_EQ(entries(), (std::vector<std::string>{"translate_recent.json", "translate_recent.json.lock"}));
}

// A temporary left behind with another mode (or placed there as a link) is never written through:
// the history is made new and stays private to the user.
TEST_F(TranslationHistoryTest, ALeftoverTemporaryIsNotWrittenThrough) {
  // The temporary's name replaces the .json extension and is not added after it.
  EXPECT_EQ(history_temporary_path(file()), dir_ / "translate_recent.tmp");
  write_file(dir_ / "elsewhere", "keep");
  std::filesystem::permissions(dir_ / "elsewhere", std::filesystem::perms(0644));
  // A save that opened the temporary by name and wrote to it would follow this link and overwrite
  // "keep".
  std::filesystem::create_symlink(dir_ / "elsewhere", history_temporary_path(file()));
  ASSERT_TRUE(save_translation_recent(file(), recent("你好", "en")));
  EXPECT_EQ(read_file(dir_ / "elsewhere"), "keep");
  // Moving the link itself into place would also be wrong: later reads would then go to the other
  // file.
  EXPECT_FALSE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(std::filesystem::status(file()).permissions(), kPrivate);
  EXPECT_EQ(on_disk(), std::vector<Recent>{recent("你好", "en")});
}

TEST_F(TranslationHistoryTest, AFileThatDoesNotParseStopsTheSaveAndStays) {
  write_file(file(), "{\"src\":");
  auto saved = save_translation_recent(file(), recent("你好", "en"));
  ASSERT_FALSE(saved);
  // The history does not start afresh over a broken file, as that would lose the entries in it.
  EXPECT_TRUE(saved.error().starts_with(kRecentsParseFailed)) << saved.error();
  EXPECT_EQ(read_file(file()), "{\"src\":");
  EXPECT_FALSE(std::filesystem::exists(history_temporary_path(file())));
}

TEST_F(TranslationHistoryTest, AWriteThatFailsIsTheSaveErrorAndTheFileStays) {
  write_file(file(), "[]");
  { auto made = lock_file_transaction(file(), true); }  // the lock file exists before the folder closes
  // Files already in the folder can still be opened, but none can be created. With the lock file
  // made beforehand, the save gets its lock and fails only at the write.
  std::filesystem::permissions(dir_, std::filesystem::perms(0500));
  // Tries a real write instead of looking at the mode, since a user such as root may write here
  // all the same.
  const bool closed = [&] {
    try {
      write_file(dir_ / "probe", "x");
      return false;
    } catch (...) {
      return true;
    }
  }();
  auto saved = save_translation_recent(file(), recent("你好", "en"));
  // Given back before any check can leave the test, so that the temporary folder can be removed.
  std::filesystem::permissions(dir_, std::filesystem::perms(0700));
  if (!closed) GTEST_SKIP() << "a folder without write permission is still writable for this user";
  ASSERT_FALSE(saved);
  // The message is the save prefix followed by the system's text and error number; 13 is EACCES.
  EXPECT_EQ(saved.error(), std::string(kRecentsSaveFailed) + "Permission denied (os error 13)");
  EXPECT_EQ(read_file(file()), "[]");
}

TEST_F(TranslationHistoryTest, ASaveWaitsForTheWindowsLock) {
  std::atomic<bool> done{false};
  Result<void> saved;
  std::thread saver;
  {
    FileTransactionOutcome held = lock_file_transaction(file(), true);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    saver = std::thread([&] {
      saved = save_translation_recent(file(), recent("新", "en"));
      done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    // The window's save while it held the lock is kept behind the new entry.
    write_file(file(), translate_recents_json({recent("旧", "en")}));
  }
  saver.join();
  ASSERT_TRUE(saved) << saved.error();
  // The old entry survives only because the saver loads the list after it gets the lock; a list
  // loaded before the wait would have been empty and would have replaced it.
  EXPECT_EQ(on_disk(), (std::vector<Recent>{recent("新", "en"), recent("旧", "en")}));
}

TEST_F(TranslationHistoryTest, ClearingRemovesTheFileAndAMissingOneSucceeds) {
  // Clearing asks for a state, not an action: no file counts as cleared, both before the first
  // save and after a removal.
  EXPECT_TRUE(delete_file_locked(file()));
  ASSERT_TRUE(save_translation_recent(file(), recent("你好", "en")));
  ASSERT_TRUE(delete_file_locked(file()));
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(delete_file_locked(file()));
}

TEST_F(TranslationHistoryTest, ClearingThatFailsIsTheClearError) {
  // A folder with something in it, in the file's place, cannot be removed as a file or as an empty
  // folder, whatever the user's rights. Error 39 is ENOTEMPTY on Linux.
  std::filesystem::create_directories(file() / "inside");
  auto removed = delete_file_locked(file());
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), std::string(kRecentsClearFailed) + "Directory not empty (os error 39)");
}

TEST_F(TranslationHistoryTest, ClearingWaitsForAHeldLock) {
  ASSERT_TRUE(save_translation_recent(file(), recent("你好", "en")));
  std::atomic<bool> done{false};
  std::thread clearer;
  {
    FileTransactionOutcome held = lock_file_transaction(file(), true);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    clearer = std::thread([&] {
      // EXPECT, because an ASSERT would only leave this lambda, and done would stay false.
      EXPECT_TRUE(delete_file_locked(file()));
      done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(std::filesystem::exists(file()));
  }
  clearer.join();
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(TranslationHistoryTest, ALockThatCannotBeTakenIsItsError) {
  write_file(dir_ / "file", "x");
  const std::filesystem::path inside = dir_ / "file" / kRecentsFileName;
  auto saved = save_translation_recent(inside, recent("你好", "en"));
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("创建数据目录失败：")) << saved.error();
  auto removed = delete_file_locked(inside);
  ASSERT_FALSE(removed);
  // Both calls give the lock's own message, without the save or clear prefix, so the cause reads
  // the same either way.
  EXPECT_EQ(removed.error(), saved.error());
}

}  // namespace
}  // namespace tavn::settings_file
