// SPDX-License-Identifier: Apache-2.0
#include "dirs/client_temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Gives each test the same tree: a file of the same name in tmp, in its subfolder and in a folder
// beside it, two links in tmp leading outside and inside, and a link to tmp itself.
class ClientTempFilesTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called explicitly.
    TempDirTest::SetUp();
    tmp_ = dir_ / "tmp";
    fs::create_directories(tmp_ / "sub");
    fs::create_directories(dir_ / "other");
    for (const fs::path& file : {tmp_ / "rec.pcm", tmp_ / "sub" / "rec.pcm", dir_ / "other" / "rec.pcm"}) {
      testdata::write_file(file, "pcm");
    }
    fs::create_symlink(dir_ / "other" / "rec.pcm", tmp_ / "link.pcm");
    fs::create_symlink(tmp_ / "rec.pcm", tmp_ / "link_in_tmp.pcm");
    fs::create_symlink(tmp_, dir_ / "tmp_link");
  }

  fs::path tmp_;
};

// The folder is resolved before it is compared with tmp, so `..` and a linked folder are accepted.
// The last component isn't followed: a link is refused even when its target lies directly in tmp.
TEST_F(ClientTempFilesTest, OnlyARegularFileWhoseFolderIsTmp) {
  const struct {
    fs::path path;
    bool deletable;
  } cases[] = {
      {tmp_ / "rec.pcm", true},
      {tmp_ / "sub" / ".." / "rec.pcm", true},
      {dir_ / "tmp_link" / "rec.pcm", true},  // tmp itself reached through a link
      {tmp_ / "sub" / "rec.pcm", false},
      {dir_ / "other" / "rec.pcm", false},
      {tmp_ / "link.pcm", false},
      {tmp_ / "link_in_tmp.pcm", false},
      {tmp_ / "sub", false},
      {tmp_ / "missing.pcm", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_client_temp_file(c.path, tmp_), c.deletable) << c.path;
  }
  // The file exists, but a tmp folder that doesn't can't contain it.
  EXPECT_FALSE(is_client_temp_file(tmp_ / "rec.pcm", dir_ / "no_tmp"));
}

TEST_F(ClientTempFilesTest, DeletesOnlyWhatIsDeletable) {
  delete_client_temp_file(tmp_ / "link.pcm", tmp_);
  delete_client_temp_file(tmp_ / "sub" / "rec.pcm", tmp_);
  // symlink_status looks at the link itself; plain exists would follow it and test the target
  // instead.
  EXPECT_TRUE(fs::exists(fs::symlink_status(tmp_ / "link.pcm")));
  EXPECT_TRUE(fs::exists(dir_ / "other" / "rec.pcm"));
  EXPECT_TRUE(fs::exists(tmp_ / "sub" / "rec.pcm"));

  delete_client_temp_file(tmp_ / "rec.pcm", tmp_);
  EXPECT_FALSE(fs::exists(tmp_ / "rec.pcm"));
}

}  // namespace
}  // namespace tavn
