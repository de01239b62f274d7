// SPDX-License-Identifier: Apache-2.0
#include "platform/dir_exchange.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Checks exchange_dirs on real folders under the fixture's dir_. Each folder holds one marker
// file, whose text shows which folder now stands under which name. The result has three outcomes:
// an error, false where the file system cannot exchange names, and true after a swap.
void make_folder_with(const std::filesystem::path& folder, std::string_view marker) {
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "marker", std::ios::binary) << marker;
}

class DirExchange : public testdata::TempDirTest {};

TEST_F(DirExchange, SwapsTheTwoFoldersWholly) {
  make_folder_with(dir_ / "zh", "installed");
  make_folder_with(dir_ / "zh.part", "new");
  Result<bool> exchanged = exchange_dirs(dir_ / "zh.part", dir_ / "zh");
  ASSERT_TRUE(exchanged.has_value()) << exchanged.error();
  // A false result is a valid answer and not a failure, and the marker checks below hold only
  // after a real swap.
  if (!*exchanged) GTEST_SKIP() << "this file system cannot exchange names";
  EXPECT_EQ(testdata::read_file(dir_ / "zh" / "marker"), "new");
  EXPECT_EQ(testdata::read_file(dir_ / "zh.part" / "marker"), "installed");
}

TEST_F(DirExchange, AMissingSideIsAnOsFailureNotAFallback) {
  make_folder_with(dir_ / "zh", "installed");
  Result<bool> exchanged = exchange_dirs(dir_ / "absent", dir_ / "zh");
  ASSERT_FALSE(exchanged.has_value());
  EXPECT_EQ(exchanged.error(), "No such file or directory");
  // The failed call must leave the side that does exist untouched.
  EXPECT_EQ(testdata::read_file(dir_ / "zh" / "marker"), "installed");
}

}  // namespace
}  // namespace tavn
