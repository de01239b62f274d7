// SPDX-License-Identifier: Apache-2.0
#include "dirs/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scoped_env.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::ScopedEnv;

// Drives resolve_runtime_dir with real folders in a temporary directory, steering it only through
// XDG_RUNTIME_DIR, which ScopedEnv sets and puts back. A path that is missing gets made with mode
// 0700. A path that exists but is not a private folder of the user's own is refused with an error;
// there is no quiet switch to the folder under /tmp, which serves only when the variable is unset
// or empty.
class RuntimeDir : public testdata::TempDirTest {};

// lstat reads the path itself, not what a link points to. The mask also keeps the setuid, setgid
// and sticky bits, so 0700u matches only when they are clear.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST_F(RuntimeDir, TheUsersRuntimeFolderOrOneOfItsOwnUnderTmp) {
  const fs::path runtime = dir_ / "run";
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.c_str());
    auto folder = resolve_runtime_dir();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, runtime);
    EXPECT_EQ(mode_of(runtime), 0700u);  // made when missing
  }
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv xdg("XDG_RUNTIME_DIR", unset);
    auto folder = resolve_runtime_dir();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(*folder, fs::path("/tmp") / ("TavnType-" + std::to_string(::geteuid())));
    EXPECT_EQ(mode_of(*folder), 0700u);
  }
}

TEST_F(RuntimeDir, AFolderOthersCouldReachIsRefused) {
  const fs::path open_folder = dir_ / "open";
  fs::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0755);
  const fs::path link = dir_ / "link";
  const fs::path target = dir_ / "target";
  fs::create_directory(target);
  ::chmod(target.c_str(), 0700);
  fs::create_directory_symlink(target, link);
  const fs::path file = dir_ / "file";
  testdata::write_file(file, "");
  // Each path fails for its own reason: 0755 lets others in, the link is refused although its
  // target is 0700, and the last is no folder.
  for (const fs::path& refused : {open_folder, link, file}) {
    SCOPED_TRACE(refused.string());
    ScopedEnv xdg("XDG_RUNTIME_DIR", refused.c_str());
    auto folder = resolve_runtime_dir();
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), refused.string() + ": Permission denied (os error 13)");
  }
  if (::geteuid() == 0) {
    // Only root can give a folder away to test the owner check.
    const fs::path theirs = dir_ / "theirs";
    fs::create_directory(theirs);
    ::chmod(theirs.c_str(), 0700);
    // The mode is a good 0700, so the foreign owner is the one ground for refusal.
    ASSERT_EQ(::chown(theirs.c_str(), 4321, 4321), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", theirs.c_str());
    EXPECT_FALSE(resolve_runtime_dir());
  }
}

}  // namespace
}  // namespace tavn
