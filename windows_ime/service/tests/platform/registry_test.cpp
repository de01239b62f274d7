// SPDX-License-Identifier: Apache-2.0
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// The theme is read on the candidate workers, detached threads that may still be reading while
// the process exits. A handler registered before the first read runs after the exit has destroyed
// the statics made by that read, so it reads just where such a worker would (a fault the address
// sanitizer names at once).
TEST(UserRegistry, AReadAfterTheExitHasDestroyedStaticsStillWorks) {
  EXPECT_EXIT(
      {
        std::atexit([] { (void)read_apps_use_light_theme(); });
        (void)read_apps_use_light_theme();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

class UserHive : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    testdata::TempDirTest::SetUp();
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_config_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ / "TavnType");
  }
  void TearDown() override {
    if (old_config_) {
      ::setenv("XDG_CONFIG_HOME", old_config_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    testdata::TempDirTest::TearDown();
  }
  // The theme value, written so that the file's size tells one write from the next.
  void write_theme(std::uint32_t value, std::size_t padding) {
    std::ofstream(dir_ / "TavnType" / "registry.json", std::ios::trunc)
        << "{\"" << json_key() << "\": {\"AppsUseLightTheme\": " << value << "}}" << std::string(padding, ' ');
  }
  static std::string json_key() {
    std::string key;
    for (const char c : kPersonalizeKey) {
      if (c == '\\') key += '\\';
      key += c;
    }
    return key;
  }
  std::optional<std::string> old_config_;
};

TEST_F(UserHive, AScopeLooksAtTheHiveOnceAndAChangeShowsAfterIt) {
  write_theme(1, 0);
  EXPECT_EQ(read_apps_use_light_theme().value, 1u);
  write_theme(0, 8);
  EXPECT_EQ(read_apps_use_light_theme().value, 0u);  // no scope: seen at once
  {
    const UserHiveScope request;
    EXPECT_EQ(read_apps_use_light_theme().value, 0u);
    write_theme(1, 16);
    {
      const UserHiveScope inner;  // goes with the outer scope's look
      EXPECT_EQ(read_apps_use_light_theme().value, 0u);
    }
    EXPECT_EQ(read_apps_use_light_theme().value, 0u);
  }
  EXPECT_EQ(read_apps_use_light_theme().value, 1u);
}

}  // namespace
}  // namespace tavn
