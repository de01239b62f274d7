// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/loaded_file.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace tavn {
namespace {

// Checks that an address resolves to the file mapped there: a C++ runtime function gives
// libstdc++, which requires that library to be linked dynamically, while a stack address and null
// give an empty path.
TEST(LoadedFile, NamesTheSharedLibraryHoldingAnAddress) {
  const std::filesystem::path file = loaded_file_of(reinterpret_cast<const void*>(&std::terminate));
  EXPECT_NE(file.filename().string().find("libstdc++"), std::string::npos) << file;
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST(LoadedFile, AnAddressNoFileHoldsGivesNothing) {
  const int on_the_stack = 0;
  EXPECT_EQ(loaded_file_of(&on_the_stack), std::filesystem::path());
  EXPECT_EQ(loaded_file_of(nullptr), std::filesystem::path());
}

}  // namespace
}  // namespace tavn
