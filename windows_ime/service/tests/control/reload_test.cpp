// SPDX-License-Identifier: Apache-2.0
// The hot reload of the data files (the Reload action and the settings watcher's tick), the
// account refresh it leads to, and the re-arming of languages whose preparation failed.
#include <gtest/gtest.h>

#include <fstream>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "control/control_handlers.h"
#include "data_files/wall_clock.h"
#include "net_records/clipboard_history.h"
#include "phrase/phrase_file.h"
#include "quirks/quirks.h"
#include "store/account_refresh.h"
#include "store/phrase_store.h"
#include "store_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
class ReloadTest : public testdata::StoreTest {
 protected:
  // The data folder as a user left it, then the store loaded from it as at start-up.
  void start() {
    write_text(data() / "settings.json", R"({"win_font_size": 18})");
    PhraseTable phrases;
    phrases["p1"] = PhraseEntry{"p1", "你好", "nh", 1, false, 0};
    write_text(data() / "phrases.tsv", phrases_file_text(phrases));
    write_text(data() / "quirks.json", R"({"version": 1, "apps": {"editor.exe": {"caret_fallback": true}}})");
    make_context();
    log_.lines.clear();
  }
  std::uint64_t version() const { return store_->change_counter.load(); }
  std::size_t info_count(std::string_view text) const {
    std::size_t n = 0;
    for (const std::string& line : lines(LogLevel::Info)) n += line == text ? 1 : 0;
    return n;
  }
};

TEST_F(ReloadTest, NothingChangedLogsNothingAndKeepsTheVersion) {
  start();
  const auto settings = current_settings(*store_);
  const auto phrases = current_phrases(*store_);
  const auto quirks = store_->quirks.handle();
  const std::uint64_t before = version();
  for (int pass = 0; pass < 3; ++pass) reload_settings(*store_);
  EXPECT_EQ(version(), before);
  EXPECT_EQ(log_.lines.size(), 0u);
  EXPECT_EQ(current_settings(*store_), settings);
  EXPECT_EQ(current_phrases(*store_), phrases);
  EXPECT_EQ(store_->quirks.handle(), quirks);
}

TEST_F(ReloadTest, AChangedPhraseFileIsReadAgainWithoutASettingsLine) {
  start();
  const std::uint64_t before = version();
  const std::uint32_t wakes = store_->phrases.notifier.wake_counter.load();
  PhraseTable phrases;
  phrases["p2"] = PhraseEntry{"p2", "再见", "zj", 1, false, 0};
  write_text(data() / "phrases.tsv", phrases_file_text(phrases));
  auto signal = std::make_shared<SyncSignal>();
  **store_->sync_signal.write() = signal;
  reload_settings(*store_);
  EXPECT_EQ(*current_phrases(*store_), phrases);
  EXPECT_TRUE(take_sync_requests(*signal).phrases_changed) << "the sync worker is asked to exchange them";
  EXPECT_EQ(version(), before + 1);
  EXPECT_GT(store_->phrases.notifier.wake_counter.load(), wakes);
  EXPECT_EQ(info_count("设置文件已变更，热载生效"), 0u);
  EXPECT_EQ(log_.lines.size(), 0u);
}

TEST_F(ReloadTest, AClipDeletedFromTheFileByTheSettingsProgramLeavesTheHistory) {
  const std::int64_t now = unix_seconds(std::chrono::system_clock::now());
  ClipboardHistory on_disk;
  on_disk.items = {ClipItem{"kept", now, false, {}}, ClipItem{"deleted", now - 10, false, {}}};
  fs::create_directories(data());
  write_text(data() / "clipboard.json", clipboard_history_text(on_disk));
  start();
  write_text(data() / "settings.json", R"({"win_font_size": 18, "clipboard_enabled": true})");
  make_context();
  const auto texts = [this] {
    std::vector<std::string> shown;
    for (const ClipItem& item : (*store_->clipboard.lock())->items) shown.push_back(item.text);
    return shown;
  };
  ASSERT_EQ(texts(), (std::vector<std::string>{"kept", "deleted"}));
  reload_settings(*store_);
  const std::uint64_t before = version();
  on_disk.items.pop_back();
  write_text(data() / "clipboard.json", clipboard_history_text(on_disk));
  reload_settings(*store_);
  EXPECT_EQ(texts(), std::vector<std::string>{"kept"});
  EXPECT_EQ(version(), before + 1) << "the panel is drawn again";
  reload_settings(*store_);
  EXPECT_EQ(version(), before + 1);
}

TEST_F(ReloadTest, AChangedSettingsFileIsPublishedOnceWithItsLine) {
  start();
  const std::uint64_t before = version();
  write_text(data() / "settings.json", R"({"win_font_size": 24})");
  reload_settings(*store_);
  reload_settings(*store_);
  EXPECT_EQ(current_settings(*store_)->win_font_size, 24);
  EXPECT_EQ(version(), before + 1);
  EXPECT_EQ(lines(LogLevel::Info), std::vector<std::string>{"设置文件已变更，热载生效"});
}

TEST_F(ReloadTest, AMalformedSettingsFileKeepsThePublishedSettings) {
  start();
  const auto published = current_settings(*store_);
  const std::uint64_t before = version();
  write_text(data() / "settings.json", R"({"win_font_size": 24)");
  reload_settings(*store_);
  EXPECT_EQ(current_settings(*store_), published);
  EXPECT_EQ(current_settings(*store_)->win_font_size, 18);
  EXPECT_EQ(version(), before);
  EXPECT_EQ(info_count("设置文件已变更，热载生效"), 0u);
  EXPECT_EQ(lines(LogLevel::Warn).size(), 1u);
  // The broken file is not rewritten.
  std::ifstream in(data() / "settings.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"win_font_size": 24)");
}

TEST_F(ReloadTest, QuirksAreRebuiltFromTheDefaultsAndTheUsersFile) {
  start();
  EXPECT_TRUE(quirk_for_process(*store_->quirks.handle(), "editor.exe").caret_fallback);
  const std::uint64_t before = version();
  write_text(data() / "quirks.json", R"({"version": 2, "apps": {"other.exe": {"no_learning": true}}})");
  reload_settings(*store_);
  EXPECT_FALSE(quirk_for_process(*store_->quirks.handle(), "editor.exe").caret_fallback);
  EXPECT_TRUE(quirk_for_process(*store_->quirks.handle(), "other.exe").no_learning);
  EXPECT_EQ(version(), before + 1);
  EXPECT_EQ(log_.lines.size(), 0u);
}

TEST_F(ReloadTest, AMalformedQuirksFileIsWarnedAboutAndLeavesTheDefaults) {
  start();
  const QuirkTable defaults = build_quirk_table(dir_ / "absent.json", log_);
  write_text(data() / "quirks.json", "{not json");
  reload_settings(*store_);
  const std::vector<std::string> warnings = lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with((data() / "quirks.json").string() + "：")) << warnings[0];
  EXPECT_GT(warnings[0].size(), (data() / "quirks.json").string().size() + std::string_view("：").size());
  EXPECT_EQ(*store_->quirks.handle(), defaults);
  EXPECT_FALSE(quirk_for_process(*store_->quirks.handle(), "editor.exe").caret_fallback);
}

TEST_F(ReloadTest, AChangedAccountFileIsTakenIntoTheAccountState) {
  start();
  EXPECT_EQ(**store_->account.record.read(), std::nullopt);
  const std::uint64_t revision = store_->account.revision.load();
  const AccountRecord record{testdata::token_for_user(42), "138****0000", false};
  ASSERT_TRUE(store_account_file(data() / "account.bin", record));
  reload_settings(*store_);
  EXPECT_EQ(**store_->account.record.read(), record);
  EXPECT_GT(store_->account.revision.load(), revision);
  const std::uint64_t after = version();
  // Read once: a second pass sees nothing new.
  reload_settings(*store_);
  EXPECT_EQ(version(), after);
  EXPECT_EQ(store_->account.revision.load(), revision + 1);
}

TEST_F(ReloadTest, TheAccountRefreshLeavesAnUnchangedRecordAlone) {
  start();
  const AccountRecord record{testdata::token_for_user(42), "", false};
  ASSERT_TRUE(store_account_file(data() / "account.bin", record));
  refresh_account_state(*store_);
  const std::uint64_t revision = store_->account.revision.load();
  const std::uint64_t before = version();
  refresh_account_state(*store_);
  EXPECT_EQ(store_->account.revision.load(), revision);
  EXPECT_EQ(version(), before);
  fs::remove(data() / "account.bin");
  refresh_account_state(*store_);
  EXPECT_EQ(**store_->account.record.read(), std::nullopt);
  EXPECT_EQ(store_->account.revision.load(), revision + 1);
}

}  // namespace
}  // namespace tavn
