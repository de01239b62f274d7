// SPDX-License-Identifier: Apache-2.0
#include "ui/settings_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "../dirs/scoped_env.h"
#include "temp_dir/temp_dir_test.h"
#include "captured_log/captured_log.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Checks how start_settings_page() finds, vets and starts the settings program, in an install
// folder that is a temporary directory named by TAVN_INSTALL_DIR. The first tests start a real
// script and read its arguments back through a pipe. The later ones put a recorder in place of the
// start itself, so they see what would be started without running anything. Failures are not
// returned to the caller but logged as warnings, which is why each test compares the captured log
// as well.
class SettingsLaunch : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // dir_ belongs to the base class, whose SetUp has to run before the path is read.
    install_.emplace("TAVN_INSTALL_DIR", dir_.c_str());
  }
  void TearDown() override {
    // The variable is reset while the folder still exists. Left to the member's destructor, it
    // would go on naming the folder after the base class's TearDown.
    install_.reset();
    TempDirTest::TearDown();
  }

  // A settings program that writes its arguments, one a line, into a pipe the test reads, so the
  // test waits for it without sleeping.
  std::filesystem::path stand_in_program() {
    const std::filesystem::path fifo = dir_ / "arguments";
    // Opening a pipe for reading blocks until a writer opens it and the other way round, so the
    // test and the program wait for each other.
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path program = dir_ / "tavn_settings";
    // The quoted "$@" keeps each argument whole and printf writes it verbatim. The script finds
    // the pipe beside itself through $0. The temporary stream closes at the end of the statement,
    // so the file is complete before it is started.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return fifo;
  }

  std::optional<testdata::ScopedEnv> install_;
  testdata::CapturedLog log_;
  // Declared after log_, so it is destroyed first and log_ outlives it.
  ScopedUiLog scoped_{log_};
};

TEST_F(SettingsLaunch, TheProgramGetsEachArgumentWholeAndNothingRunsThemThroughAShell) {
  const std::filesystem::path fifo = stand_in_program();
  const std::string risky = "edit-phrase:a b; touch pwned $(id) `id` \"quoted\"";
  start_settings_page({"--page", risky});
  std::ifstream pipe(fifo);  // opens once the program writes
  // Stream-buffer iterators keep spaces and newlines and read until the program closes its end of
  // the pipe.
  const std::string received((std::istreambuf_iterator<char>(pipe)), std::istreambuf_iterator<char>());
  EXPECT_EQ(received, "--page\n" + risky + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(SettingsLaunch, AProgramThatCannotStartIsLoggedAndNothingElseHappens) {
  start_settings_page({"--page", "phrases"});
  const std::string program = (dir_ / "tavn_settings").string();
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn)[0], "打开设置中心失败 " + program + "：No such file or directory");

  // Cleared so that the count of one below covers the second attempt alone. The file now exists
  // but has no execute bit, hence the other reason.
  log_.clear();
  std::ofstream(dir_ / "tavn_settings") << "not a program\n";
  std::filesystem::permissions(dir_ / "tavn_settings", std::filesystem::perms::owner_read);
  start_settings_page({});
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn)[0], "打开设置中心失败 " + program + "：Permission denied");
}

// The checks before the start, with the start itself replaced by a recorder.
class SettingsLaunchChecks : public SettingsLaunch {
 protected:
  using Argv = std::vector<std::string>;

  // The script's content does not matter because the recorder stands in for the start. Only the
  // file's kind and its permissions are under test.
  void install(std::filesystem::perms perms) {
    std::ofstream(program()) << "#!/bin/sh\n";
    std::filesystem::permissions(program(), perms);
  }
  std::filesystem::path program() const { return dir_ / "tavn_settings"; }
  std::vector<Argv> started() {
    // The recorder takes the same lock. A copy is returned, so the caller compares it without
    // holding the mutex.
    std::lock_guard lock(mutex_);
    return started_;
  }
  std::vector<std::string> warnings() { return log_.lines(LogLevel::Warn); }

  std::mutex mutex_;
  std::vector<Argv> started_;
  // The lambda uses mutex_ and started_, so this member comes after them: it is built last and
  // destroyed first.
  ScopedSettingsSpawn spawn_{[this](const std::filesystem::path& path, const Argv& argv) -> std::expected<std::int64_t, int> {
    EXPECT_EQ(path, program());
    std::lock_guard lock(mutex_);
    started_.push_back(argv);
    // A value instead of an error lets the caller take the start for a success.
    return 4242;
  }};
};

TEST_F(SettingsLaunchChecks, TheProgramGetsItsOwnNameThenTheArgumentsAndNothingElse) {
  install(std::filesystem::perms::owner_all);
  start_settings_page({"--page", "account"});
  start_settings_page({});
  // The first entry is the bare file name and not the path, which the recorder checks separately.
  // Without arguments it is the only entry.
  EXPECT_EQ(started(), (std::vector<Argv>{{"tavn_settings", "--page", "account"}, {"tavn_settings"}}));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsLaunchChecks, AMissingProgramIsOnlyAWarning) {
  start_settings_page({"--page", "account"});
  EXPECT_TRUE(started().empty());
  EXPECT_EQ(warnings(), std::vector<std::string>{"打开设置中心失败 " + program().string() + "：No such file or directory"});
}

// started says whether the program should be run with these permissions. When false, a Permission
// denied warning is expected instead.
struct ModeCase {
  const char* name;
  std::filesystem::perms perms;
  bool started;
};

class SettingsProgramMode : public SettingsLaunchChecks, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SettingsProgramMode, OnlyAProgramNobodyElseMayWriteIsStarted) {
  install(GetParam().perms);
  start_settings_page({"--page", "offline_ai"});
  EXPECT_EQ(started().size(), GetParam().started ? 1u : 0u);
  if (GetParam().started) {
    EXPECT_TRUE(warnings().empty());
  } else {
    EXPECT_EQ(warnings(), std::vector<std::string>{"打开设置中心失败 " + program().string() + "：Permission denied"});
  }
}

using Perm = std::filesystem::perms;
// In octal the modes are 0700, 0755, 0720 and 0702. The write bit of the group or of others is
// enough for a refusal, although the owner could run the program.
INSTANTIATE_TEST_SUITE_P(
    Modes, SettingsProgramMode,
    ::testing::Values(ModeCase{"OwnerOnly", Perm::owner_all, true},
                      ModeCase{"ReadableAndRunnableByAll", Perm::owner_all | Perm::group_read | Perm::group_exec |
                                                               Perm::others_read | Perm::others_exec,
                               true},
                      ModeCase{"GroupWritable", Perm::owner_all | Perm::group_write, false},
                      ModeCase{"OthersWritable", Perm::owner_all | Perm::others_write, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsLaunchChecks, ALinkOrAFolderInItsPlaceIsNotStarted) {
  std::ofstream(dir_ / "elsewhere") << "#!/bin/sh\n";
  // The link's target would pass the checks on its own, so it is the link itself that gets
  // refused.
  std::filesystem::permissions(dir_ / "elsewhere", std::filesystem::perms::owner_all);
  std::filesystem::create_symlink(dir_ / "elsewhere", program());
  start_settings_page({});
  std::filesystem::remove(program());
  std::filesystem::create_directory(program());
  start_settings_page({});
  EXPECT_TRUE(started().empty());
  EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(SettingsLaunchChecks, AFailedStartIsLoggedWithItsReason) {
  install(std::filesystem::perms::owner_all);
  // It replaces the fixture's recorder until the end of the test. The error number it answers has
  // to appear as text in the warning.
  ScopedSettingsSpawn refusing([](const std::filesystem::path&, const Argv&) -> std::expected<std::int64_t, int> {
    return std::unexpected(EAGAIN);
  });
  start_settings_page({});
  EXPECT_EQ(warnings(), std::vector<std::string>{"打开设置中心失败 " + program().string() + "：Resource temporarily unavailable"});
}

}  // namespace
}  // namespace tavn
