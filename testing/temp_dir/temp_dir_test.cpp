// SPDX-License-Identifier: Apache-2.0
#include "temp_dir/temp_dir_test.h"

#include <algorithm>

namespace tavn::testdata {

// Gives each test a new TempDir before its body and deletes it afterwards; dir_ is a copy of the
// path, so it names no folder once TearDown has run.
void TempDirTest::SetUp() {
  temp_.emplace();
  dir_ = temp_->path();
}

void TempDirTest::TearDown() { temp_.reset(); }

std::vector<std::string> TempDirTest::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
  // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavn::testdata
