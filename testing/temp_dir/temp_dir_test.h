// SPDX-License-Identifier: Apache-2.0
#pragma once
// A gtest fixture with a fresh folder per test in dir_.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Names of everything in the folder, sorted.
  std::vector<std::string> entries() const;

  std::filesystem::path dir_;

 private:
  std::optional<TempDir> temp_;
};

}  // namespace tavn::testdata
