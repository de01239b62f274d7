#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::TempDir;

TEST(ReadWholeFile, GivesTheBytesOrTheSystemsErrorText) {
  TempDir dir;
  testdata::write_file(dir.file("a.ttf"), std::string(100000, 'x'));
  EXPECT_EQ(read_whole_file(dir.file("a.ttf"))->size(), 100000U);
  EXPECT_EQ(read_whole_file(dir.file("missing.ttf")).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_whole_file(dir.path()).error(), "Is a directory (os error 21)");
}

}  // namespace
}  // namespace tavn
