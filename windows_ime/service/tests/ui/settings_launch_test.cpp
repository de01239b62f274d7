#include "ui/settings_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../dirs/scoped_env.h"
#include "temp_dir/temp_dir_test.h"
#include "captured_log/captured_log.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

class SettingsLaunch : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_.emplace("TAVN_INSTALL_DIR", dir_.c_str());
  }
  void TearDown() override {
    install_.reset();
    TempDirTest::TearDown();
  }

  // A settings program that writes its arguments, one a line, into a pipe the test reads, so the
  // test waits for it without sleeping.
  std::filesystem::path stand_in_program() {
    const std::filesystem::path fifo = dir_ / "arguments";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path program = dir_ / "tavn_settings";
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return fifo;
  }

  std::optional<testdata::ScopedEnv> install_;
  testdata::CapturedLog log_;
  ScopedUiLog scoped_{log_};
};

TEST_F(SettingsLaunch, TheProgramGetsEachArgumentWholeAndNothingRunsThemThroughAShell) {
  const std::filesystem::path fifo = stand_in_program();
  const std::string risky = "edit-phrase:a b; touch pwned $(id) `id` \"quoted\"";
  start_settings_page({"--page", risky});
  std::ifstream pipe(fifo);  // opens once the program writes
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

  log_.clear();
  std::ofstream(dir_ / "tavn_settings") << "not a program\n";
  std::filesystem::permissions(dir_ / "tavn_settings", std::filesystem::perms::owner_read);
  start_settings_page({});
  ASSERT_EQ(log_.lines(LogLevel::Warn).size(), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn)[0], "打开设置中心失败 " + program + "：Permission denied");
}

}  // namespace
}  // namespace tavn
