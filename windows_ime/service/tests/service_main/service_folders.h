// SPDX-License-Identifier: Apache-2.0
#pragma once
// The folders of a tavn_service the test starts as a child process.
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "../server/pipe_fixture.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

// A private runtime folder and a data folder for the service the test starts, with no shipped
// packs: nothing the machine has installed is loaded.
class ServiceFoldersTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    runtime_ = make_private_runtime_folder(dir_);
    data_ = dir_ / "data";
    std::filesystem::create_directories(dir_ / "shipped");
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1), 0);
    ASSERT_EQ(::setenv("TAVN_DATA_DIR", data_.c_str(), 1), 0);
    ASSERT_EQ(::setenv("TAVN_PACK_DIR", (dir_ / "shipped").c_str(), 1), 0);
  }
  void TearDown() override {
    ::unsetenv("TAVN_DATA_DIR");
    ::unsetenv("TAVN_PACK_DIR");
    TempDirTest::TearDown();
  }

  std::filesystem::path runtime_;
  std::filesystem::path data_;
};

}  // namespace tavn::testdata
