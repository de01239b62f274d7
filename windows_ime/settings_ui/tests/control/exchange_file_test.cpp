// SPDX-License-Identifier: Apache-2.0
// The files handed to the service: each a new file of tmp with this user's rights only, never the
// same name twice within the process, even in one millisecond.
#include "control/exchange_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../../../service/tests/dirs/scoped_env.h"
#include "dirs/client_temp_files.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;


class ExchangeFileTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    data_env_.emplace("TAVN_DATA_DIR", dir_.c_str());
  }
  void TearDown() override {
    data_env_.reset();
    TempDirTest::TearDown();
  }
  std::optional<testdata::ScopedEnv> data_env_;
};

TEST_F(ExchangeFileTest, EachFileIsNewInTmpReadableByThisUserOnlyAndHoldsTheBytes) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
  const Result<fs::path> path = write_exchange_file("asr", "pcm", bytes);
  ASSERT_TRUE(path.has_value()) << path.error();
  EXPECT_EQ(path->parent_path(), client_temp_dir());
  EXPECT_EQ(client_temp_dir(), dir_ / "tmp");
  const std::string name = path->filename().string();
  EXPECT_TRUE(name.starts_with("asr-") && name.ends_with(".pcm")) << name;
  EXPECT_EQ(testdata::read_file_bytes(*path), bytes);
  EXPECT_EQ(fs::status(*path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  remove_exchange_file(*path);
  EXPECT_FALSE(fs::exists(*path));
}

// Jobs started together (a paste and a page, two captures) each get a file of their own.
TEST_F(ExchangeFileTest, FilesMadeInTheSameMillisecondNeverShareAName) {
  std::set<fs::path> names;
  for (int i = 0; i < 200; ++i) {
    const Result<fs::path> path = write_exchange_file("ocr", "png", std::vector<std::uint8_t>{std::uint8_t(i)});
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_TRUE(names.insert(*path).second) << *path;
  }
  for (const fs::path& name : names) EXPECT_EQ(testdata::read_file_bytes(name).size(), 1u);
}

TEST_F(ExchangeFileTest, AFolderThatCannotBeMadeIsTheSystemsError) {
  testdata::write_file(dir_ / "tmp", "a file where the folder should be");
  const Result<fs::path> path = write_exchange_file("ocr", "png", std::vector<std::uint8_t>{1});
  ASSERT_FALSE(path.has_value());
  EXPECT_FALSE(path.error().empty());
}

}  // namespace
}  // namespace tavn::settings_control
