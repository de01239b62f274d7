// SPDX-License-Identifier: Apache-2.0
#include "server_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registry_keys.h"
#include "platform/window_system/system_errors.h"
#include "scoped_environment.h"
#include "temp_dir/temp_dir.h"
#include "tip_module.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

constexpr std::string_view kClassKey = R"(Software\Classes\CLSID\{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001})";

class ServerRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("XDG_CONFIG_HOME", config_.path().string());
    env_.unset("TAVN_REGISTRY_DIR");
    // Another key of the user's hive, which registration must leave alone.
    const auto other = reg_create_key(RegistryRoot::CurrentUser, R"(Software\Other\Key)");
    ASSERT_TRUE(other.has_value());
    ASSERT_EQ(reg_set_string(*other, "Name", "kept"), kRegistryOk);
  }
  std::filesystem::path hive() const { return config_.path() / "TavnType" / "registry.json"; }
  std::string user_string(std::string_view key, std::string_view name) const {
    const auto opened = reg_open_key(RegistryRoot::CurrentUser, key);
    if (!opened) return "<no key>";
    const auto value = reg_read_string(*opened, name);
    return value ? *value : "<no value>";
  }
  void expect_other_key_kept() const { EXPECT_EQ(user_string(R"(Software\Other\Key)", "Name"), "kept"); }

  testing::ScopedEnvironment env_;
  testdata::TempDir config_;
  testdata::TempDir modules_;
};

TEST_F(ServerRegistrationTest, HresultsOfWin32Codes) {
  EXPECT_EQ(hresult_from_win32(0), com::S_OK);
  EXPECT_EQ(hresult_from_win32(2), kHresultFileNotFound);
  EXPECT_EQ(hresult_from_win32(5), com::hresult(0x80070005U));
  EXPECT_EQ(hresult_from_win32(0x12345), com::hresult(0x80072345U));
  EXPECT_EQ(hresult_from_win32(-5), -5);
}

TEST_F(ServerRegistrationTest, TheClassIsRegisteredWithTheFoldersTavnTipWhateverTheModuleIsCalled) {
  testdata::write_file(modules_.file("TavnTip.so"), "");
  ASSERT_EQ(register_server(toWide(modules_.file("Renamed.so").string())), com::S_OK);
  EXPECT_EQ(user_string(kClassKey, ""), "Tavn Type 五语种输入法");
  const std::string server_key = std::string(kClassKey) + R"(\InprocServer32)";
  EXPECT_EQ(user_string(server_key, ""), modules_.file("TavnTip.so").string());
  EXPECT_EQ(user_string(server_key, "ThreadingModel"), "Apartment");
  expect_other_key_kept();
  // The classes root shows the per-user registration.
  EXPECT_TRUE(reg_open_key(RegistryRoot::ClassesRoot, R"(CLSID\{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}\InprocServer32)"));
}

TEST_F(ServerRegistrationTest, AFolderWithoutTheServerFileOrAPathWithoutAFolderLeaveTheHiveUntouched) {
  const std::string before = testdata::read_file(hive());
  EXPECT_EQ(register_server(toWide(modules_.file("Renamed.so").string())), kHresultFileNotFound);
  EXPECT_EQ(register_server(u"TavnTip.so"), com::E_FAIL);
  EXPECT_EQ(register_server(toWide(modules_.path().string() + "/")), com::E_FAIL);
  EXPECT_EQ(register_server(u""), com::E_FAIL);
  EXPECT_EQ(testdata::read_file(hive()), before);
}

TEST_F(ServerRegistrationTest, UnregisteringRemovesTheClassWithItsSubkeysAndSucceedsTwice) {
  testdata::write_file(modules_.file("TavnTip.so"), "");
  ASSERT_EQ(register_server(toWide(modules_.file("TavnTip.so").string())), com::S_OK);
  // A subkey of the subkey: the deletion goes depth first.
  ASSERT_TRUE(reg_create_key(RegistryRoot::CurrentUser, std::string(kClassKey) + R"(\InprocServer32\Deeper)"));
  EXPECT_EQ(unregister_server(), com::S_OK);
  EXPECT_FALSE(reg_open_key(RegistryRoot::CurrentUser, kClassKey));
  EXPECT_EQ(unregister_server(), com::S_OK);
  expect_other_key_kept();
}

TEST_F(ServerRegistrationTest, AKeyThatCannotBeDeletedEndsTheUnregistrationWithItsError) {
  testdata::write_file(modules_.file("TavnTip.so"), "");
  ASSERT_EQ(register_server(toWide(modules_.file("TavnTip.so").string())), com::S_OK);
  // A folder where the hive's lock file belongs: every write is refused, whoever runs the test.
  std::filesystem::remove(hive().string() + ".lock");
  std::filesystem::create_directory(hive().string() + ".lock");
  EXPECT_EQ(unregister_server(), hresult_from_win32(kRegistryAccessDenied));
  EXPECT_TRUE(reg_open_key(RegistryRoot::CurrentUser, kClassKey));
  std::filesystem::remove(hive().string() + ".lock");
  EXPECT_EQ(unregister_server(), com::S_OK);
}

TEST_F(ServerRegistrationTest, TheBuiltModuleRegistersItselfAndACopyUnderAnotherNameElsewhereDoesNot) {
  {
    auto module = testing::open_built_module();
    ASSERT_TRUE(module.has_value());
    EXPECT_EQ(module->register_server(), com::S_OK);
  }
  const std::string server_key = std::string(kClassKey) + R"(\InprocServer32)";
  EXPECT_EQ(user_string(server_key, ""),
            std::filesystem::path(TAVN_TIP_MODULE).parent_path().string() + "/TavnTip.so");
  ASSERT_EQ(unregister_server(), com::S_OK);

  const std::string before = testdata::read_file(hive());
  const std::filesystem::path copy = modules_.file("Other.so");
  std::filesystem::copy_file(TAVN_TIP_MODULE, copy);
  auto module = testing::open_built_module(copy);
  ASSERT_TRUE(module.has_value());
  EXPECT_EQ(module->register_server(), kHresultFileNotFound);
  EXPECT_EQ(testdata::read_file(hive()), before);
}

}  // namespace
}  // namespace tavn::tip
