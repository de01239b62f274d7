// SPDX-License-Identifier: Apache-2.0
// The settings window's changes of clipboard.json: a delete removes the first equal entry of the
// whole file and writes the rest in the service's compact form; a clear removes the file under
// its lock, a missing file counting as cleared and any other failure shown as a write failure; and
// what the settings program deleted or cleared stays gone when the service captures the next copy.
#include "window/clipboard_history_works.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "captured_log/captured_log.h"
#include "data_file_work_fixture.h"
#include "data_files/file_transaction.h"
#include "data_files/wall_clock.h"
#include "ime_core/platform/os_text.h"
#include "model/filled_text.h"
#include "net_records/clipboard_history.h"
#include "window/page_data_reload.h"

namespace tavn::settings_window {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

std::int64_t now_seconds() { return unix_seconds(std::chrono::system_clock::now()); }

class ClipboardHistoryWorksTest : public testing::DataFileWorkTest {
 protected:
  void SetUp() override {
    DataFileWorkTest::SetUp();
    register_clipboard_history_works();
    create();
  }
  fs::path file() const { return dir_ / "clipboard.json"; }
  static std::vector<std::string> page_texts() {
    return testing::with_state([](SettingsWindowState& state) {
      std::vector<std::string> texts;
      for (const auto& entry : state.page_data.clipboard_entries) texts.push_back(entry.text);
      return texts;
    });
  }
};

TEST_F(ClipboardHistoryWorksTest, ADeleteRemovesTheFirstEqualEntryAndWritesTheRestCompactly) {
  const std::string at = std::to_string(now_seconds() - 100);
  // The file as another writer may have left it: spaced, positional items, an empty src.
  write_file(file(), "[\n  {\"pinned\": false, \"text\": \"a\", \"at\": " + at +
                         "},\n  [\"say \\\"hi\\\"\\n\", " + at + ", true, \"phone\"],\n  {\"text\": \"a\", \"at\": " +
                         at + ", \"src\": \"\"}\n]\n");
  EXPECT_EQ(run(pending::DeleteClipboardEntry{"a", 20}), english("msg.cleared"));
  EXPECT_EQ(read_file(file()), "[{\"text\":\"say \\\"hi\\\"\\n\",\"at\":" + at +
                                   ",\"pinned\":true,\"src\":\"phone\"},{\"text\":\"a\",\"at\":" + at +
                                   ",\"pinned\":false}]");
  EXPECT_EQ(page_texts(), (std::vector<std::string>{"say \"hi\"\n", "a"})) << "the page read the file again";

  // The second "a" goes next; then there is none, and nothing is written or shown.
  EXPECT_EQ(run(pending::DeleteClipboardEntry{"a", 20}), english("msg.cleared"));
  const std::string left = read_file(file());
  for (const char* text : {"a", "A", "a ", "say \"hi\""}) {
    EXPECT_EQ(run(pending::DeleteClipboardEntry{text, 20}), "untouched") << text;
    EXPECT_EQ(read_file(file()), left) << text;
  }
}

TEST_F(ClipboardHistoryWorksTest, ADeleteReadsTheWholeFileNotJustTheLimit) {
  const std::int64_t now = now_seconds();
  ClipboardHistory history;
  for (int i = 0; i < 600; ++i) history.items.push_back(ClipItem{"c" + std::to_string(i), now - i, false, {}});
  write_file(file(), clipboard_history_text(history));
  EXPECT_EQ(run(pending::DeleteClipboardEntry{"c300", 200}), english("msg.cleared"));
  const auto kept = parse_clipboard_text(read_file(file()));
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 599u);
  history.items.erase(history.items.begin() + 300);
  EXPECT_EQ(*kept, std::vector<ClipItem>(history.items.begin(), history.items.end()));
}

TEST_F(ClipboardHistoryWorksTest, ADeleteThatCannotLockTheFileShowsTheWriteError) {
  write_file(file(), "[{\"text\":\"a\",\"at\":" + std::to_string(now_seconds()) + ",\"pinned\":false}]");
  const std::string before = read_file(file());
  fs::remove(dir_ / "clipboard.json.lock");
  fs::create_directories(dir_ / "clipboard.json.lock" / "inside");
  const std::string toast = run(pending::DeleteClipboardEntry{"a", 20});
  EXPECT_TRUE(toast.starts_with(kClipboardWriteFailed)) << toast;
  EXPECT_GT(toast.size(), kClipboardWriteFailed.size()) << "the reason follows";
  EXPECT_EQ(read_file(file()), before);
}

TEST_F(ClipboardHistoryWorksTest, AClearRemovesTheFileAndOnlyARealFailureIsShownAsOne) {
  const UiTables en = ui_string_tables(UiLanguage::En);
  const ToastResult cleared{false, "Clipboard history cleared"};
  const ToastResult not_empty{true, settings_model::ui_text_format(en, "msg.ctl.write_failed", {os_error_text(ENOTEMPTY)})};
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
    ToastResult toast;
    bool gone;
  };
  const Case cases[] = {
      {"no clipboard.json", [](const fs::path&) {}, cleared, true},
      {"a clipboard.json", [](const fs::path& f) { write_file(f, "[]"); }, cleared, true},
      {"clipboard.json a folder that holds a file",
       [](const fs::path& f) {
         fs::create_directories(f);
         write_file(f / "x", "x");
       },
       not_empty, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file());
    c.make(file());
    EXPECT_EQ(clear_clipboard_file(file()), c.toast);
    EXPECT_EQ(!fs::exists(file()), c.gone);
  }
}

TEST_F(ClipboardHistoryWorksTest, AClearThroughTheWindowEmptiesThePage) {
  write_file(file(), "[{\"text\":\"a\",\"at\":" + std::to_string(now_seconds()) + ",\"pinned\":true}]");
  testing::with_state([](SettingsWindowState& state) { reload_page_data(state); });
  EXPECT_EQ(page_texts(), std::vector<std::string>{"a"});
  EXPECT_EQ(run(pending::ClearClipboardHistory{ui_string_tables(UiLanguage::En)}), "Clipboard history cleared");
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(page_texts(), std::vector<std::string>{});
  // Nothing to delete is still a clear.
  EXPECT_EQ(run(pending::ClearClipboardHistory{ui_string_tables(UiLanguage::En)}), "Clipboard history cleared");

  fs::create_directories(file());
  write_file(file() / "x", "x");
  const std::string failed = run(pending::ClearClipboardHistory{ui_string_tables(UiLanguage::En)});
  EXPECT_EQ(failed, settings_model::ui_text_format(ui_string_tables(UiLanguage::En), "msg.ctl.write_failed",
                                                   {os_error_text(ENOTEMPTY)}));
}

TEST_F(ClipboardHistoryWorksTest, BothChangesWaitForTheFileLock) {
  const std::string bytes = "[{\"text\":\"a\",\"at\":" + std::to_string(now_seconds()) + ",\"pinned\":false}]";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
  };
  const Case cases[] = {
      {"clear", [](const fs::path& f) { EXPECT_FALSE(clear_clipboard_file(f).error); }},
      {"delete", [](const fs::path& f) { EXPECT_EQ(remove_clipboard_entry(f, "a", now_seconds()), true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file(), bytes);
    FileTransactionOutcome held = lock_file_transaction(file(), false);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    std::thread changer([&] { c.change(file()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(fs::exists(file()) && read_file(file()) == bytes) << "changed while another holder had the lock";
    held = FileTransactionBusy{};  // released
    changer.join();
    EXPECT_NE(fs::exists(file()) ? read_file(file()) : std::string(), bytes);
  }
}

// The service's history in memory, read at its start, and its capture of each copy into the same
// file the settings window changes.
class ServiceCapture {
 public:
  explicit ServiceCapture(fs::path file) : file_(std::move(file)) {
    settings_.clipboard_enabled = true;
    **history_.lock() = read_clipboard_history(file_, 20, now_seconds());
  }
  void copy(std::string_view text) {
    const WallClock clock = [] { return std::chrono::system_clock::now(); };
    EXPECT_TRUE(capture_clipboard_text(history_, ClipCaptureContext{settings_, file_, clock, log_}, text, false));
  }
  std::vector<std::string> held() {
    std::vector<std::string> texts;
    for (const ClipItem& item : (*history_.lock())->items) texts.push_back(item.text);
    return texts;
  }
  testdata::CapturedLog log_;

 private:
  fs::path file_;
  Settings settings_;
  SharedClipboardHistory history_;
};

std::vector<std::string> file_texts(const fs::path& file) {
  std::vector<std::string> texts;
  for (const ClipItem& item : parse_clipboard_text(read_file(file)).value_or(std::vector<ClipItem>{})) {
    texts.push_back(item.text);
  }
  return texts;
}

TEST_F(ClipboardHistoryWorksTest, WhatTheWindowDeletedOrClearedStaysGoneWhenTheServiceCapturesAgain) {
  write_file(file(), "[{\"text\":\"old\",\"at\":" + std::to_string(now_seconds() - 5) + ",\"pinned\":false}]");
  ServiceCapture service(file());
  service.copy("a");
  service.copy("b");
  ASSERT_EQ(file_texts(file()), (std::vector<std::string>{"b", "a", "old"}));

  EXPECT_EQ(run(pending::DeleteClipboardEntry{"a", 20}), english("msg.cleared"));
  service.copy("c");
  EXPECT_EQ(file_texts(file()), (std::vector<std::string>{"c", "b", "old"}));
  EXPECT_EQ(service.held(), (std::vector<std::string>{"c", "b", "old"}));

  EXPECT_EQ(run(pending::ClearClipboardHistory{ui_string_tables(UiLanguage::En)}), "Clipboard history cleared");
  service.copy("d");
  EXPECT_EQ(file_texts(file()), std::vector<std::string>{"d"});
  EXPECT_EQ(service.held(), std::vector<std::string>{"d"});
  EXPECT_EQ(service.log_.size(), 0u);
}

}  // namespace
}  // namespace tavn::settings_window
