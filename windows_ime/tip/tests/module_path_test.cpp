// SPDX-License-Identifier: Apache-2.0
#include "module_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn::tip {
namespace {

TEST(ModulePath, APathLongerThanTheBufferCountsAsUnreadable) {
  const std::string folder = "/" + std::string(kModulePathLimit - 12, 'a');
  EXPECT_EQ(module_path_from(folder + "/TavnTip.so").size(), kModulePathLimit);
  EXPECT_EQ(module_path_from(folder + "a/TavnTip.so"), u"");
  // Units are counted, not bytes: 259 characters of three bytes each fit.
  std::string wide = "/";
  for (int i = 0; i < 258; ++i) wide += "甲";
  EXPECT_EQ(module_path_from(wide).size(), 259U);
}

}  // namespace
}  // namespace tavn::tip
