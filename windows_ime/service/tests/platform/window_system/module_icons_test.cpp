// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/module_icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// A module file with its icons folder beside it, as the build lays out TavnTip.so.
class ModuleIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module file is empty: icons are found through its path, in the folder beside it, and not
    // read from its contents.
    testdata::write_file(module_, "");
    std::filesystem::create_directories(folder_.file("icons"));
  }
  // Names follow the pattern group-size.png, so 101-16.png is group 101 at 16 pixels. The content
  // is no real image, so the tests rely on the file being there, not on decoding it.
  void add_picture(const std::string& name) { testdata::write_file(folder_.file("icons") / name, "png"); }

  testdata::TempDir folder_;
  // Built from folder_, which must stay declared before it, as members are initialized in the
  // order of declaration.
  std::filesystem::path module_ = folder_.file("Module.so");
};

TEST_F(ModuleIconsTest, AGroupsPictureAtTheAskedSizeIsNamedByANewHandleEachLoad) {
  add_picture("101-16.png");
  add_picture("101-20.png");
  const auto first = load_image_icon(module_, 101, 16, 16);
  const auto again = load_image_icon(module_, 101, 16, 16);
  const auto larger = load_image_icon(module_, 101, 20, 20);
  ASSERT_TRUE(first && again && larger);
  EXPECT_NE(first->value, 0U);
  EXPECT_NE(first, again) << "without LR_SHARED every load is an icon of its own";
  EXPECT_EQ(icon_picture_file(*first), folder_.file("icons") / "101-16.png");
  EXPECT_EQ(icon_picture_file(*again), folder_.file("icons") / "101-16.png");
  EXPECT_EQ(icon_picture_file(*larger), folder_.file("icons") / "101-20.png");
  // Each load has to be destroyed on its own, even where two handles name the same picture.
  for (const IconHandle icon : {*first, *again, *larger}) EXPECT_TRUE(destroy_icon(icon));
}

TEST_F(ModuleIconsTest, NoPictureNoIcon) {
  add_picture("101-16.png");
  // Makes a folder with a picture's name, so that a check for mere existence would wrongly find
  // it.
  std::filesystem::create_directories(folder_.file("icons") / "102-16.png");
  EXPECT_EQ(load_image_icon(module_, 101, 24, 24), std::nullopt) << "a size the group lacks";
  EXPECT_EQ(load_image_icon(module_, 103, 16, 16), std::nullopt) << "a group the module lacks";
  EXPECT_EQ(load_image_icon(module_, 102, 16, 16), std::nullopt) << "a folder is no picture";
  EXPECT_EQ(load_image_icon(module_, 101, 16, 20), std::nullopt) << "the pictures are square";
  EXPECT_EQ(load_image_icon(folder_.file("elsewhere") / "Module.so", 101, 16, 16), std::nullopt);
  // A resource number is 1 to 65535 (MAKEINTRESOURCE keeps 16 bits): others name no group, even
  // where a file would match their name.
  for (const int id : {0, -1, 0x10000}) {
    // The matching file exists, so only the range check can refuse the load. 0x10000 is 65536, the
    // first number that does not fit in 16 bits.
    add_picture(std::to_string(id) + "-16.png");
    EXPECT_EQ(load_image_icon(module_, id, 16, 16), std::nullopt) << id;
  }
  // The highest valid number, 0xFFFF, is included in the range.
  add_picture("65535-16.png");
  const auto last = load_image_icon(module_, 0xFFFF, 16, 16);
  ASSERT_TRUE(last);
  EXPECT_TRUE(destroy_icon(*last));
}

TEST_F(ModuleIconsTest, ADestroyedIconNamesNothingAndSharedIconsAreNotDestroyed) {
  add_picture("100-32.png");
  const IconHandle icon = load_image_icon(module_, 100, 32, 32).value();
  EXPECT_TRUE(destroy_icon(icon));
  EXPECT_EQ(icon_picture_file(icon), std::nullopt);
  EXPECT_FALSE(destroy_icon(icon));

  const IconHandle shared = load_icon("IDI_APPLICATION").value();
  EXPECT_FALSE(destroy_icon(shared));
  // The refused destroy leaves the shared icon usable, with its name intact.
  EXPECT_EQ(icon_name(shared), "IDI_APPLICATION");
  EXPECT_EQ(icon_picture_file(shared), std::nullopt);
}

TEST_F(ModuleIconsTest, SharedAndOwnedIconsNeverShareAHandle) {
  add_picture("100-32.png");
  std::vector<IconHandle> owned;
  std::set<IconHandle> shared;
  // Makes both kinds in turn, so that two separate handle counters starting from the same value
  // would collide and be caught.
  for (int i = 0; i < 8; ++i) {
    owned.push_back(load_image_icon(module_, 100, 32, 32).value());
    shared.insert(load_icon("shared icon " + std::to_string(i)).value());
  }
  for (const IconHandle icon : owned) {
    EXPECT_FALSE(shared.contains(icon)) << icon.value;
    // An owned icon is known by its picture file and has no name, the reverse of a shared one.
    EXPECT_EQ(icon_name(icon), std::nullopt);
    EXPECT_TRUE(destroy_icon(icon));
  }
}

}  // namespace
}  // namespace tavn
