// SPDX-License-Identifier: Apache-2.0
// The flush of a finished download: only an existing file of its own name is opened, never a new
// one and never one behind a symbolic link.
#include "platform/written_file_flush.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "ime_core/platform/os_text.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

class WrittenFileFlush : public testdata::TempDirTest {};

TEST_F(WrittenFileFlush, FlushesAnExistingFileAndKeepsItsBytes) {
  const fs::path file = dir_ / "package.part";
  std::ofstream(file, std::ios::binary) << "bytes";
  ASSERT_TRUE(flush_written_file(file));
  std::ifstream in(file, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "bytes");
}

TEST_F(WrittenFileFlush, MakesNothingAndFollowsNoLink) {
  std::ofstream(dir_ / "target", std::ios::binary) << "x";
  fs::create_symlink(dir_ / "target", dir_ / "link");
  fs::create_directories(dir_ / "folder");
  const struct {
    const char* name;
    int error;
  } cases[] = {{"missing", ENOENT}, {"link", ELOOP}, {"folder", EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto flushed = flush_written_file(dir_ / c.name);
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error(), os_text(c.error));
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace tavn
