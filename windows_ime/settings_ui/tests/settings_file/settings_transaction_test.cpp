// SPDX-License-Identifier: Apache-2.0
// settings.json from the settings program's side: what a read gives for each state of the file,
// and what a save keeps of what the service wrote meanwhile, with the lock held by another writer.
#include "settings_file/settings_transaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>

#include "captured_log/captured_log.h"
#include "data_files/file_transaction.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_file {
namespace {

using namespace std::chrono_literals;
using testdata::read_file;
using testdata::write_file;

// Runs settings.json through a locked read, a save and the plain load that on_disk uses to look at
// the result. A read turns a failure into the defaults and a logged warning, while a save returns
// the failure and leaves the file alone. A save compares the window's base with its edited copy
// and lays the changed keys over what is on disk once it has the lock, leaving out those that
// belong to the service. In the waiting tests the main thread holds the lock and writes the file
// before letting go, so the other thread's result shows that it read only afterwards.
class SettingsTransactionTest : public testdata::TempDirTest {
 protected:
  std::filesystem::path settings() const { return dir_ / "settings.json"; }
  // A load that fails is recorded as a test failure; the Settings{} returned then only lets the
  // caller run on.
  Settings on_disk() {
    auto loaded = load_settings(settings(), true, log_);
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    return loaded ? loaded->settings : Settings{};
  }

  // Shared by all calls of one test, so the line counts are totals since the fixture was made.
  testdata::CapturedLog log_;
};

TEST_F(SettingsTransactionTest, DefaultsAreThoseOfAFreshInstallation) {
  const Settings defaults = default_settings();
  // The struct's own initial values and default_settings() must agree, as either may stand for a
  // fresh installation.
  EXPECT_EQ(defaults, Settings{});
  EXPECT_EQ(defaults.input_language, "zh");
  EXPECT_FALSE(defaults.status_bar_origin.has_value());
  EXPECT_EQ(shortcut_text(defaults.shortcuts.at(0)), "Ctrl+Space");
  // Action 0 has a shortcut of its own, so the letters are shifted by one: action 1 is
  // Ctrl+Shift+E and action 10 is Ctrl+Shift+U. An action added at the end needs its letter here
  // too.
  const char* const letters = "EVSDAFHPTU";
  for (std::size_t i = 1; i < kShortcutActionCount; ++i) {
    EXPECT_EQ(shortcut_text(defaults.shortcuts.at(i)), std::string("Ctrl+Shift+") + letters[i - 1]) << i;
  }
}

struct ReadCase {
  // Also becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* bytes;  // nullptr: no file
  std::size_t warnings;
};

class SettingsReadTest : public SettingsTransactionTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, EveryUnusableFileReadsAsTheDefaults) {
  const ReadCase& c = GetParam();
  if (c.bytes != nullptr) write_file(settings(), c.bytes);
  EXPECT_EQ(read_settings_locked(settings(), log_), default_settings());
  EXPECT_EQ(log_.lines(LogLevel::Warn).size(), c.warnings);
  // The total equals the number of warnings, so nothing was logged at another level either.
  EXPECT_EQ(log_.size(), c.warnings);
  // A read never writes: the file is as it was, or still absent.
  if (c.bytes != nullptr) {
    EXPECT_EQ(read_file(settings()), c.bytes);
  } else {
    EXPECT_FALSE(std::filesystem::exists(settings()));
  }
}

// A missing file is an ordinary state and logs nothing; a file that is there but unusable logs one
// warning. The third case has the form of JSON, but the byte FF cannot occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(Files, SettingsReadTest,
                         ::testing::Values(ReadCase{"NoFile", nullptr, 0}, ReadCase{"NotJson", "{\"theme\": ", 1},
                                           ReadCase{"NotUtf8", "{\"voice_language\": \"\xff\"}", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTransactionTest, InvalidJsonWarnsThatTheDefaultsRun) {
  write_file(settings(), "[");
  (void)read_settings_locked(settings(), log_);
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1U);
  // Only the beginning is compared; what follows it is the detail of the failure.
  EXPECT_TRUE(log_.lines(LogLevel::Warn)[0].starts_with("设置文件解析失败，按默认值运行：")) << log_.lines(LogLevel::Warn)[0];
}

TEST_F(SettingsTransactionTest, AReadGivesTheFilesValues) {
  write_file(settings(), R"({"input_language": "mvf", "win_font_size": 40, "offline_ai_enabled": true})");
  const Settings read = read_settings_locked(settings(), log_);
  EXPECT_EQ(read.input_language, "mvf");
  EXPECT_EQ(read.win_font_size, 32);  // normalised into range
  EXPECT_TRUE(read.offline_ai_enabled);
  // Bringing 40 down to 32 is silent: an out-of-range value is not treated as a broken file.
  EXPECT_EQ(log_.size(), 0U);
}

TEST_F(SettingsTransactionTest, ALockThatCannotBeTakenWarnsAndGivesTheDefaults) {
  // A plain file stands where the data folder should be, so the folder cannot be made, whatever
  // rights the user running the test has.
  write_file(dir_ / "file", "x");
  const std::filesystem::path inside = dir_ / "file" / "settings.json";
  EXPECT_EQ(read_settings_locked(inside, log_), default_settings());
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1U);
  EXPECT_TRUE(log_.lines(LogLevel::Warn)[0].starts_with("创建数据目录失败：")) << log_.lines(LogLevel::Warn)[0];
}

TEST_F(SettingsTransactionTest, ASaveOverInvalidJsonIsRefusedAndLeavesTheFile) {
  write_file(settings(), "{\"theme\": ");
  Settings edited = default_settings();
  edited.win_font_size = 20;
  // Unlike a read, a save must not go on from the defaults here: writing them would destroy what
  // the user could still repair by hand.
  auto saved = save_settings_transaction(settings(), default_settings(), edited, log_);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("设置文件解析失败，未覆盖原文件：")) << saved.error();
  EXPECT_EQ(read_file(settings()), "{\"theme\": ");
  EXPECT_FALSE(std::filesystem::exists(settings_temporary_path(settings())));
}

TEST_F(SettingsTransactionTest, ASaveWithoutAFileWritesTheDefaultInputLanguage) {
  const Settings base = read_settings_locked(settings(), log_);
  Settings edited = base;
  edited.input_language = "mvf";  // never the settings program's to save
  // Dropped like the language above, so of the three edits only the font size reaches the disk.
  edited.status_bar_origin = StatusBarPosition{3, 4};
  edited.win_font_size = 20;
  auto saved = save_settings_transaction(settings(), base, edited, log_);
  ASSERT_TRUE(saved) << saved.error();
  const Settings written = on_disk();
  EXPECT_EQ(written.input_language, "zh");
  EXPECT_FALSE(written.status_bar_origin.has_value());
  EXPECT_EQ(written.win_font_size, 20);
  // The answer is what is on disk now: the window's next base.
  EXPECT_EQ(saved->settings, written);
  // The fingerprint has to equal that of a fresh load, so the answer can take the place of reading
  // the file again.
  EXPECT_EQ(saved->fingerprint, load_settings(settings(), true, log_)->fingerprint);
}

// The window read zh; the service then switched to mn_cyrl, dragged the status bar and turned on
// the offline AI. A save of the font size keeps all of that.
TEST_F(SettingsTransactionTest, WhatTheServiceWroteAfterTheWindowsReadSurvivesASaveOfAnotherKey) {
  const Settings base = read_settings_locked(settings(), log_);
  ASSERT_EQ(base.input_language, "zh");

  Settings service = base;
  service.input_language = "mn_cyrl";
  service.status_bar_origin = StatusBarPosition{-20, 700};
  service.offline_ai_enabled = true;
  // Stands for the service's write. It goes straight to the file, because a save from this side
  // would leave out the language and the status bar's position.
  ASSERT_TRUE(write_settings_file(settings(), service));

  Settings edited = base;
  edited.win_font_size = 24;
  // The base is out of date on purpose. The edited copy differs from it only in the font size, so
  // that is the one key laid over the file; offline_ai_enabled is the same in both, so the true on
  // disk stays.
  auto saved = save_settings_transaction(settings(), base, edited, log_);
  ASSERT_TRUE(saved) << saved.error();
  const Settings written = on_disk();
  EXPECT_EQ(written.input_language, "mn_cyrl");
  EXPECT_EQ(written.status_bar_origin, (StatusBarPosition{-20, 700}));
  EXPECT_TRUE(written.offline_ai_enabled);
  EXPECT_EQ(written.win_font_size, 24);

  // The window's own change of a key the service also wrote wins: it is the later edit.
  Settings again = saved->settings;
  // The base is now the last answer, which holds true, so false is a real change and is written.
  again.offline_ai_enabled = false;
  ASSERT_TRUE(save_settings_transaction(settings(), saved->settings, again, log_));
  EXPECT_FALSE(on_disk().offline_ai_enabled);
  EXPECT_EQ(on_disk().win_font_size, 24);
}

TEST_F(SettingsTransactionTest, ASaveWaitsForAHeldLockAndThenCompletes) {
  const Settings base = default_settings();
  Settings edited = base;
  edited.theme = ThemeMode::Dark;
  std::atomic<bool> done{false};
  Result<LoadedSettings> saved;
  // Declared outside the block because the join must come after the lock is let go: inside it, the
  // join would wait for a saver that is itself waiting for the lock.
  std::thread saver;
  {
    FileTransactionOutcome held = lock_file_transaction(settings(), true);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    saver = std::thread([&] {
      saved = save_settings_transaction(settings(), base, edited, log_);
      // The main thread may look at this flag at any time, but reads the result only after the
      // join.
      done = true;
    });
    // Gives the saver time to reach the lock. If the thread starts late the checks below still
    // pass, so a slow machine cannot make them fail.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(done.load());
    EXPECT_FALSE(std::filesystem::exists(settings()));
    // What the holder writes before letting go is what the save starts from.
    Settings holder = base;
    holder.input_language = "mn_cyrl";
    ASSERT_TRUE(write_settings_file(settings(), holder));
  }
  saver.join();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(on_disk().theme, ThemeMode::Dark);
  // A save that had loaded the file before it got the lock would have found none and written zh.
  EXPECT_EQ(on_disk().input_language, "mn_cyrl");
}

TEST_F(SettingsTransactionTest, AReadWaitsForAHeldLock) {
  Settings written = default_settings();
  written.theme = ThemeMode::Light;
  std::atomic<bool> done{false};
  Settings read;
  std::thread reader;
  {
    FileTransactionOutcome held = lock_file_transaction(settings(), true);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    reader = std::thread([&] {
      read = read_settings_locked(settings(), log_);
      done = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(done.load());
    // The file first appears while the lock is held, so a reader that did not wait would have
    // found nothing to read.
    ASSERT_TRUE(write_settings_file(settings(), written));
  }
  reader.join();
  EXPECT_EQ(read.theme, ThemeMode::Light);
}

TEST_F(SettingsTransactionTest, ALockThatCannotBeTakenStopsTheSave) {
  write_file(dir_ / "file", "x");
  Settings edited = default_settings();
  edited.win_font_size = 20;
  // The obstacle that a read answers with a warning and the defaults; a save hands the same
  // message back as its error.
  auto saved = save_settings_transaction(dir_ / "file" / "settings.json", default_settings(), edited, log_);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("创建数据目录失败：")) << saved.error();
  EXPECT_EQ(read_file(dir_ / "file"), "x");
}

}  // namespace
}  // namespace tavn::settings_file
