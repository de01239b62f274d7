// SPDX-License-Identifier: Apache-2.0
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::TempDir;

// Checks that reading and mapping a file give its bytes, or the system's message with its error
// number when the path is missing or is a directory.
TEST(ReadWholeFile, GivesTheBytesOrTheSystemsErrorText) {
  TempDir dir;
  testdata::write_file(dir.file("a.ttf"), std::string(100000, 'x'));
  EXPECT_EQ(read_whole_file(dir.file("a.ttf"))->size(), 100000U);
  EXPECT_EQ(read_whole_file(dir.file("missing.ttf")).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_whole_file(dir.path()).error(), "Is a directory (os error 21)");
}

TEST(MapWholeFile, MapsTheBytesAndKeepsWritesToItsOwnCopy) {
  TempDir dir;
  testdata::write_file(dir.file("a.ttf"), "head of a font");
  {
    auto mapped = map_whole_file(dir.file("a.ttf"));
    ASSERT_TRUE(mapped) << mapped.error();
    const auto bytes = mapped->bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "head of a font");
    // The write lands in the mapping only: the file is read again after the scope has closed and
    // still begins with a small 'h'. The move in between must carry the changed byte along.
    mapped->bytes()[0] = 'H';
    FileBytes moved = std::move(*mapped);
    EXPECT_EQ(moved.bytes()[0], 'H');
  }
  EXPECT_EQ(testdata::read_file(dir.file("a.ttf")), "head of a font");

  testdata::write_file(dir.file("empty.ttf"), "");
  // A zero-length mmap fails on Linux, yet an empty file has to succeed here with no bytes.
  EXPECT_TRUE(map_whole_file(dir.file("empty.ttf"))->bytes().empty());
  EXPECT_EQ(map_whole_file(dir.file("missing.ttf")).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(map_whole_file(dir.path()).error(), "Is a directory (os error 21)");
}

}  // namespace
}  // namespace tavn
