// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// Runs the folder, rename and path queries against real files in a temporary folder and compares
// the results with errno numbers or, for create_dir and create_unique_dir, with the system's
// message text. After a refused move, both files are read back to show that neither changed. The
// folder tests read modes through permissions_of, whose 07777 mask also keeps the setuid, setgid
// and sticky bits, so a stray one would fail the comparison. The fixture supplies dir_ and the
// sorted entries().
unsigned permissions_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class FileSystem : public testdata::TempDirTest {};

TEST_F(FileSystem, RenameNoReplaceMovesOnlyOntoAFreeName) {
  testdata::write_file(dir_ / "a", "first");
  testdata::write_file(dir_ / "b", "second");

  auto refused = rename_no_replace(dir_ / "a", dir_ / "b");
  ASSERT_FALSE(refused.has_value());
  // A plain rename() would have replaced b without an error.
  EXPECT_EQ(refused.error(), EEXIST);
  EXPECT_EQ(testdata::read_file(dir_ / "a"), "first");
  EXPECT_EQ(testdata::read_file(dir_ / "b"), "second");

  ASSERT_TRUE(rename_no_replace(dir_ / "a", dir_ / "c").has_value());
  EXPECT_EQ(entries(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(testdata::read_file(dir_ / "c"), "first");

  EXPECT_EQ(rename_no_replace(dir_ / "absent", dir_ / "d").error(), ENOENT);
}

TEST_F(FileSystem, MoveByLinkGivesANewNameWithoutReplacingAnything) {
  testdata::write_file(dir_ / "a", "first");
  testdata::write_file(dir_ / "b", "second");

  auto refused = move_by_link(dir_ / "a", dir_ / "b");
  ASSERT_FALSE(refused.has_value());
  // Making a hard link fails with EEXIST when the new name is taken, so b needs no separate check
  // beforehand.
  EXPECT_EQ(refused.error(), EEXIST);
  EXPECT_EQ(testdata::read_file(dir_ / "a"), "first");
  EXPECT_EQ(testdata::read_file(dir_ / "b"), "second");

  auto moved = move_by_link(dir_ / "a", dir_ / "c");
  ASSERT_TRUE(moved.has_value()) << moved.error();
  EXPECT_EQ(entries(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(testdata::read_file(dir_ / "c"), "first");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "c").c_str(), &st), 0);
  // While both names exist the count is 2; back at 1, the old name has really been unlinked.
  EXPECT_EQ(st.st_nlink, 1u);

  // A link is moved as itself, not the file it points at.
  std::filesystem::create_symlink(dir_ / "b", dir_ / "link");
  ASSERT_TRUE(move_by_link(dir_ / "link", dir_ / "moved").has_value());
  // Had the link been followed, "moved" would be a second name of b's file and not a symbolic
  // link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "moved"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"b", "c", "moved"}));

  EXPECT_EQ(move_by_link(dir_ / "absent", dir_ / "d").error(), ENOENT);
}

TEST_F(FileSystem, PathInfoFollowsLinksAndIsEmptyForWhatCannotBeRead) {
  testdata::write_file(dir_ / "file", "12345");
  std::filesystem::create_directory(dir_ / "folder");
  std::filesystem::create_symlink(dir_ / "file", dir_ / "link");
  std::filesystem::create_symlink(dir_ / "absent", dir_ / "dangling");

  auto file = path_info(dir_ / "file");
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->regular);
  EXPECT_EQ(file->size, 5u);
  auto link = path_info(dir_ / "link");
  ASSERT_TRUE(link.has_value());
  EXPECT_TRUE(link->regular);
  // The size is that of the file's 5 bytes; a symbolic link's own size would be the length of the
  // path it holds.
  EXPECT_EQ(link->size, 5u);
  auto folder = path_info(dir_ / "folder");
  ASSERT_TRUE(folder.has_value());
  // A folder does give information and is merely not regular, unlike the three paths below, which
  // give none.
  EXPECT_FALSE(folder->regular);
  EXPECT_FALSE(path_info(dir_ / "absent").has_value());
  EXPECT_FALSE(path_info(dir_ / "dangling").has_value());
  // A path that goes through a regular file fails with ENOTDIR rather than ENOENT, and is empty
  // all the same.
  EXPECT_FALSE(path_info(dir_ / "file" / "below").has_value());
}

TEST_F(FileSystem, CreateDirMakesOneFolderWithItsPermissions) {
  ASSERT_TRUE(create_dir(dir_ / "private", 0700).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "private"));
  EXPECT_EQ(permissions_of(dir_ / "private"), 0700u);
  // A folder already there is an error here, whereas create_dirs accepts it.
  EXPECT_EQ(create_dir(dir_ / "private", 0700).error(), "File exists");
  EXPECT_EQ(create_dir(dir_ / "missing" / "child", 0700).error(), "No such file or directory");
}

TEST_F(FileSystem, CreateDirsMakesEveryMissingFolderAndKeepsThoseThere) {
  ASSERT_TRUE(create_dirs(dir_ / "a" / "b" / "c", 0700).has_value());
  for (const char* folder : {"a", "a/b", "a/b/c"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / folder));
    EXPECT_EQ(permissions_of(dir_ / folder), 0700u);
  }
  // Folders already there keep their permissions; a link to a folder counts as one.
  std::filesystem::permissions(dir_ / "a", std::filesystem::perms(0755));
  std::filesystem::create_directory_symlink(dir_ / "a", dir_ / "link");
  ASSERT_TRUE(create_dirs(dir_ / "a" / "b", 0700).has_value());
  ASSERT_TRUE(create_dirs(dir_ / "link" / "d", 0700).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a" / "d"));
  // Both calls passed through this folder asking for 0700, and it still has 0755.
  EXPECT_EQ(permissions_of(dir_ / "a"), 0755u);

  testdata::write_file(dir_ / "file", "x");
  // Something other than a folder at the path gives ENOTDIR, not EEXIST, whether it is the last
  // part or one on the way.
  EXPECT_EQ(create_dirs(dir_ / "file", 0700).error(), ENOTDIR);
  EXPECT_EQ(create_dirs(dir_ / "file" / "below", 0700).error(), ENOTDIR);
  std::filesystem::permissions(dir_ / "a" / "b", std::filesystem::perms::none);
  // Root passes permission checks, so the refusal can be tested only as another user.
  if (::geteuid() != 0) {
    EXPECT_EQ(create_dirs(dir_ / "a" / "b" / "x" / "y", 0700).error(), EACCES);
  }
  // The folder still holds c, so access has to be restored before the cleanup can list and remove
  // it.
  std::filesystem::permissions(dir_ / "a" / "b", std::filesystem::perms(0700));
}

TEST_F(FileSystem, CreateUniqueDirGivesAFreshPrivateFolderEachCall) {
  Result<std::filesystem::path> first = create_unique_dir(dir_, "work-");
  Result<std::filesystem::path> second = create_unique_dir(dir_, "work-");
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_NE(*first, *second);
  for (const auto& made : {*first, *second}) {
    EXPECT_EQ(made.parent_path(), dir_);
    const std::string name = made.filename().string();
    // The prefix has 5 characters and the part that makes the name unique has 6, together 11.
    EXPECT_EQ(name.size(), 11u) << name;
    EXPECT_EQ(name.substr(0, 5), "work-");
    EXPECT_TRUE(std::filesystem::is_directory(made));
    EXPECT_EQ(permissions_of(made), 0700u);
  }
  EXPECT_EQ(create_unique_dir(dir_ / "missing", "work-").error(), "No such file or directory");
}

}  // namespace
}  // namespace tavn
