// SPDX-License-Identifier: Apache-2.0
// The tests' own temporary folders: parallel test programs rely on each one being new and gone after.
#include "temp_dir/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tavn {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, EachIsANewEmptyFolderRemovedWithItsContents) {
  fs::path first_path;
  {
    testdata::TempDir first;
    testdata::TempDir second;
    first_path = first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(first.path().parent_path(), fs::temp_directory_path());
    ASSERT_TRUE(fs::is_directory(first.path()));
    EXPECT_TRUE(fs::is_empty(first.path()));
    EXPECT_EQ(first.file("a.txt"), first.path() / "a.txt");

    fs::create_directory(first.file("sub"));
    std::ofstream(first.file("sub") / "b.txt") << "x";
    std::ofstream(first.file("a.txt")) << "y";
  }
  EXPECT_FALSE(fs::exists(first_path));
}

}  // namespace
}  // namespace tavn
