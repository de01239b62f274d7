// SPDX-License-Identifier: Apache-2.0
#include "offline/staged_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "offline/tarball.h"
#include "tar_writer/tar_writer.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::tar_file;

// Every file below a folder with its content.
std::map<std::string, std::string> files_of(const fs::path& root) {
  std::map<std::string, std::string> out;
  // A missing folder gives an empty map, where the iterator would throw.
  if (!fs::exists(root)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Keys are relative and use forward slashes, so they can be compared with the literals in
      // older_. Folders are left out, which means an empty folder left behind goes unnoticed.
      out[entry.path().lexically_relative(root).generic_string()] = testdata::read_file(entry.path());
    }
  }
  return out;
}

// Each test begins with the package described by older_ on disk. Archive, staging folder and
// package lie side by side in one temporary folder.
class StagedPackage : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    pkg_ = dir_ / "pkg";
    staging_ = dir_ / std::string(kPackageStagingName);
    archive_ = dir_ / "a.tar.gz";
    for (const auto& [path, text] : older_) {
      fs::create_directories((pkg_ / path).parent_path());
      testdata::write_file(pkg_ / path, text);
    }
  }

  // Writes the archive, unpacks it into staging and commits that to the package. An unpack error
  // is returned before the commit, so the package is not touched in that case. With end_blocks
  // false the tar lacks its closing zero blocks.
  Result<void> install(const std::vector<testdata::TarEntry>& entries, bool replace_data, bool end_blocks = true) {
    testdata::write_bytes(archive_, testdata::tar_gz(entries, end_blocks));
    auto unpacked = unpack_offline_tarball(archive_, staging_);
    if (!unpacked) return std::unexpected(unpacked.error());
    return commit_staged_package(staging_, pkg_, replace_data);
  }

  // Serves twice: SetUp writes these files, and the tests compare against them to see what
  // changed.
  const std::map<std::string, std::string> older_ = {
      {"data/ocr-data/mon_i/same.tvn", "old same"},
      {"data/ocr-data/mon_i/other.tvn", "old other"},
      {"data/asr-data/keep.bin", "asr"},
      {"version.txt", "1"},
  };
  fs::path pkg_, staging_, archive_;
};

TEST_F(StagedPackage, ACommitReplacesFilesOfTheSameNameAndLeavesTheOthers) {
  ASSERT_TRUE(install({tar_file("data/ocr-data/mon_i/same.tvn", "new same"), tar_file("data/ocr-data/mon_o/o.tvn", "o")},
                      /*replace_data=*/false));
  std::map<std::string, std::string> expected = older_;
  expected["data/ocr-data/mon_i/same.tvn"] = "new same";
  expected["data/ocr-data/mon_o/o.tvn"] = "o";
  EXPECT_EQ(files_of(pkg_), expected);
  EXPECT_FALSE(fs::exists(staging_));
  // The folder made by the commit is open to its owner alone (0700); the mask drops bits outside
  // the ordinary permissions.
  EXPECT_EQ(fs::status(pkg_ / "data/ocr-data/mon_o").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(StagedPackage, ReplacingTheDataRemovesTheOldDataFolderFirst) {
  ASSERT_TRUE(install({tar_file("data/ocr-data/mon_i/same.tvn", "new same")}, /*replace_data=*/true));
  // The whole data folder goes, asr-data included, and not just the models the archive brings.
  // version.txt lies outside data and stays.
  EXPECT_EQ(files_of(pkg_), (std::map<std::string, std::string>{{"data/ocr-data/mon_i/same.tvn", "new same"},
                                                                {"version.txt", "1"}}));
}

TEST_F(StagedPackage, AFailedUnpackLeavesThePackageExactlyAsItWas) {
  testdata::TarEntry cut = tar_file("data/ocr-data/mon_i/other.tvn", "short");
  // Tar sizes are octal: 1750 is 512 + 448 + 40 = 1000.
  cut.raw_size = "1750";  // says 1000 bytes, holds 5
  for (bool replace_data : {false, true}) {
    // The first entry is whole and can be staged before the second fails, so an unpack straight
    // into the package would show as "new same". The end blocks are left off because their 1024
    // zero bytes could pass for the 995 missing ones.
    auto result = install({tar_file("data/ocr-data/mon_i/same.tvn", "new same"), cut}, replace_data, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), kTarEntryCutText);
    EXPECT_EQ(files_of(pkg_), older_);
    EXPECT_FALSE(fs::exists(staging_));
  }
}

TEST_F(StagedPackage, ACommitIntoAMissingPackageFolderMakesIt) {
  fs::remove_all(pkg_);
  // Asks for the data to be replaced although there is none; that must not count as an error.
  ASSERT_TRUE(install({tar_file("data/ocr-data/mon_o/o.tvn", "o")}, /*replace_data=*/true));
  EXPECT_EQ(files_of(pkg_), (std::map<std::string, std::string>{{"data/ocr-data/mon_o/o.tvn", "o"}}));
}

TEST_F(StagedPackage, ACommitThatCannotMoveAFileSaysWhyAndDropsTheStaging) {
  // A folder where a model file should go.
  fs::create_directories(pkg_ / "data/ocr-data/mon_o/o.tvn/inner");
  auto result = install({tar_file("data/ocr-data/mon_o/o.tvn", "o")}, /*replace_data=*/false);
  ASSERT_FALSE(result);
  // The commit hands on the system's own text for the failure. The folder in the way is not empty,
  // so it cannot simply give way to the file, and staging is cleared on this path too.
  EXPECT_EQ(result.error(), "Is a directory");
  EXPECT_FALSE(fs::exists(staging_));
}

}  // namespace
}  // namespace tavn
