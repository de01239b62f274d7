// SPDX-License-Identifier: Apache-2.0
// A writer's change of the clipboard history: the file's lock held for the whole change, and the
// history taken from the file again only when another program changed the file since the history
// last read or wrote it.
#include "net_records/clipboard_file_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

constexpr std::int64_t kNow = 1'800'000'000;

std::vector<std::string> texts_of(const ClipboardHistory& history) {
  std::vector<std::string> texts;
  for (const ClipItem& item : history.items) texts.push_back(item.text);
  return texts;
}

ClipboardHistory history_of(std::vector<std::string> texts) {
  ClipboardHistory history;
  for (std::string& text : texts) history.items.push_back(ClipItem{std::move(text), kNow, false, {}});
  return history;
}

class ClipboardFileChangeTest : public testdata::TempDirTest {
 protected:
  fs::path file() const { return dir_ / "clipboard.json"; }
  // The history as the service holds it after writing it to the file itself.
  ClipboardHistory written(std::vector<std::string> texts) {
    ClipboardHistory history = history_of(std::move(texts));
    ClipboardFileChange change(history, file(), kNow);
    EXPECT_TRUE(change.save(history));
    return history;
  }
};

TEST_F(ClipboardFileChangeTest, TheFileIsReadAgainOnlyWhenAnotherWriterChangedIt) {
  struct Case {
    const char* what;
    void (*meanwhile)(const fs::path& file);
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"unchanged: the history is kept", [](const fs::path&) {}, {"mine", "older"}},
      {"an entry deleted",
       [](const fs::path& f) { write_file(f, clipboard_history_text(history_of({"older"}))); }, {"older"}},
      {"the file removed", [](const fs::path& f) { fs::remove(f); }, {}},
      {"replaced by a file of the same size",
       [](const fs::path& f) { write_file(f, clipboard_history_text(history_of({"yours", "older"}))); },
       {"yours", "older"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClipboardHistory history = written({"mine", "older"});
    c.meanwhile(file());
    ClipboardFileChange change(history, file(), kNow);
    EXPECT_EQ(texts_of(history), c.seen);
  }
}

TEST_F(ClipboardFileChangeTest, AHistoryMadeInMemoryIsKept) {
  write_file(file(), clipboard_history_text(history_of({"on disk"})));
  ClipboardHistory fresh = history_of({"in memory"});
  ClipboardFileChange change(fresh, file(), kNow);
  EXPECT_EQ(texts_of(fresh), std::vector<std::string>{"in memory"});
}

TEST_F(ClipboardFileChangeTest, TheLockIsHeldForTheWholeChange) {
  ClipboardHistory history = written({"a"});
  {
    ClipboardFileChange change(history, file(), kNow);
    EXPECT_TRUE(std::holds_alternative<FileTransactionBusy>(lock_file_transaction(file(), true)));
    ASSERT_TRUE(change.remove(history));
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(change.remove(history)) << "a missing file counts as removed";
  }
  EXPECT_TRUE(std::holds_alternative<FileTransactionLock>(lock_file_transaction(file(), true)));
  // Removed by this history itself: the next change keeps what it holds.
  history.items.push_front(ClipItem{"next", kNow, false, {}});
  ClipboardFileChange change(history, file(), kNow);
  EXPECT_EQ(texts_of(history), (std::vector<std::string>{"next", "a"}));
}

TEST_F(ClipboardFileChangeTest, ALockThatCannotBeTakenChangesMemoryOnly) {
  ClipboardHistory history = written({"a"});
  fs::remove(dir_ / "clipboard.json.lock");
  fs::create_directories(dir_ / "clipboard.json.lock" / "inside");
  write_file(file(), clipboard_history_text(history_of({"other"})));
  ClipboardFileChange change(history, file(), kNow);
  EXPECT_EQ(texts_of(history), std::vector<std::string>{"a"}) << "nothing read without the lock";
  const Result<void> saved = change.save(history);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with(kClipboardWriteFailed)) << saved.error();
  EXPECT_EQ(read_file(file()), clipboard_history_text(history_of({"other"})));
}

TEST_F(ClipboardFileChangeTest, ARefreshTakesTheFileOnlyWhenSomeoneElseChangedIt) {
  ClipboardHistory history = written({"mine", "deleted"});
  EXPECT_FALSE(refresh_clipboard_history(history, file(), kNow)) << "as written";
  write_file(file(), clipboard_history_text(history_of({"mine"})));
  EXPECT_TRUE(refresh_clipboard_history(history, file(), kNow));
  EXPECT_EQ(texts_of(history), std::vector<std::string>{"mine"});
  EXPECT_FALSE(refresh_clipboard_history(history, file(), kNow)) << "read once";
  fs::remove(file());
  EXPECT_TRUE(refresh_clipboard_history(history, file(), kNow));
  EXPECT_TRUE(history.items.empty());

  ClipboardHistory fresh = history_of({"in memory"});
  EXPECT_FALSE(refresh_clipboard_history(fresh, file(), kNow)) << "a history that never met the file";
  EXPECT_EQ(texts_of(fresh), std::vector<std::string>{"in memory"});
}

}  // namespace
}  // namespace tavn
