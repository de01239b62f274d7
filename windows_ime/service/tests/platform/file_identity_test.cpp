// SPDX-License-Identifier: Apache-2.0
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Checks that read_file_identity follows the folder and not its name: two reads of one folder
// agree, and another folder moved to the same path reads as different. A path that does not exist
// gives an error that holds the system's text and whether the open had succeeded.
class FileIdentityTest : public testdata::TempDirTest {};

TEST_F(FileIdentityTest, AFolderKeepsItsIdentityUntilAnotherIsMovedIntoItsPlace) {
  std::filesystem::create_directory(dir_ / "zh");
  auto first = read_file_identity(dir_ / "zh");
  ASSERT_TRUE(first.has_value()) << first.error().os_text;
  auto again = read_file_identity(dir_ / "zh");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *first);

  // The new folder is made while the old one still exists, and the old one is renamed rather than
  // deleted, so the file system cannot give both the same inode number.
  std::filesystem::create_directory(dir_ / "zh.new");
  std::filesystem::rename(dir_ / "zh", dir_ / "zh.old");
  std::filesystem::rename(dir_ / "zh.new", dir_ / "zh");
  auto replaced = read_file_identity(dir_ / "zh");
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(*replaced, *first);
}

TEST_F(FileIdentityTest, AMissingPathFailsAtTheOpenWithTheOsText) {
  auto missing = read_file_identity(dir_ / "absent");
  ASSERT_FALSE(missing.has_value());
  EXPECT_FALSE(missing.error().opened);
  EXPECT_EQ(missing.error().os_text, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tavn
