#pragma once
// A fresh folder per test, removed with everything in it afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ime_core/platform/os_random.h"

namespace tavn::testing_support {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto suffix = random_hex_name(8);
    ASSERT_TRUE(suffix.has_value()) << suffix.error();
    dir_ = std::filesystem::temp_directory_path() / ("tavn-test-" + *suffix);
    std::filesystem::create_directory(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Names of everything in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace tavn::testing_support
