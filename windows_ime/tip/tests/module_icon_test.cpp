// SPDX-License-Identifier: Apache-2.0
#include "platform/module_icon.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/module_file.h"
#include "platform/window_system/module_icons.h"

namespace tavn::tip {
namespace {

// The built TavnTip.so stands for the module: the icons are looked for beside the file that holds
// the kept address, as in an application that loaded it.
class ModuleIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(TAVN_TIP_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    set_module_address(dlsym(module_, "DllCanUnloadNow"));
  }
  void TearDown() override {
    set_module_address(nullptr);
    if (module_ != nullptr) dlclose(module_);
  }

  void* module_ = nullptr;
};

TEST_F(ModuleIconTest, EveryGroupOfTheBuiltModuleLoadsAtEachOfItsSizes) {
  std::vector<std::pair<int, int>> pictures;
  for (const int size : {16, 20, 24, 32, 48, 64, 128, 256}) pictures.emplace_back(100, size);
  for (int group = 101; group <= 107; ++group) {
    for (const int size : {16, 20, 24, 32, 48}) pictures.emplace_back(group, size);
  }
  const std::filesystem::path icons = std::filesystem::path(TAVN_BIN_DIR) / "icons";
  for (const auto& [group, size] : pictures) {
    const std::uint64_t icon = load_module_icon(group, size);
    ASSERT_NE(icon, 0U) << group << " at " << size;
    EXPECT_EQ(icon_picture_file(IconHandle{icon}),
              icons / (std::to_string(group) + "-" + std::to_string(size) + ".png"));
    EXPECT_TRUE(destroy_icon(IconHandle{icon})) << "the caller owns the icon";
  }
}

TEST_F(ModuleIconTest, AGroupOrSizeTheModuleLacksGivesNoIcon) {
  EXPECT_EQ(load_module_icon(108, 16), 0U);
  EXPECT_EQ(load_module_icon(101, 64), 0U) << "the large sizes are the application icon's alone";
  EXPECT_EQ(load_module_icon(100, 17), 0U);
  set_module_address(nullptr);
  EXPECT_EQ(load_module_icon(100, 16), 0U) << "a module that cannot name its file has no pictures";
}

}  // namespace
}  // namespace tavn::tip
