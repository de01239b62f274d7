// SPDX-License-Identifier: Apache-2.0
#include "program_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scoped_environment.h"
#include "temp_dir/temp_dir.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

class ProgramLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("TAVN_REGISTRY_DIR", registry_.path().string());
    env_.set("XDG_CONFIG_HOME", registry_.path().string());
  }
  void set_install_dir(const std::string& folder) {
    testdata::write_file(registry_.file("machine-registry.json"),
                         R"({"SOFTWARE\\TavnType": {"InstallDir": ")" + folder + R"("}})");
  }
  std::string lookup(const std::string& dll_path) {
    return toUtf8(findServiceExecutable(toWide(dll_path), kServiceProgram));
  }

  testing::ScopedEnvironment env_;
  testdata::TempDir registry_;
  testdata::TempDir install_;
};

TEST_F(ProgramLookupTest, AnInstallFolderHoldingTheProgramWinsWithOrWithoutItsTrailingSeparator) {
  testdata::write_file(install_.file("tavn_service"), "");
  const std::string expected = install_.file("tavn_service").string();
  set_install_dir(install_.path().string());
  EXPECT_EQ(lookup("/opt/elsewhere/TavnTip.so"), expected);
  set_install_dir(install_.path().string() + "/");
  EXPECT_EQ(lookup("/opt/elsewhere/TavnTip.so"), expected);
}

TEST_F(ProgramLookupTest, AnInstallFolderWithoutTheProgramOrNamingAFolderFallsBackToTheModulesFolder) {
  set_install_dir(install_.path().string());
  EXPECT_EQ(lookup("/opt/T/TavnTip.so"), "/opt/T/tavn_service");
  std::filesystem::create_directory(install_.file("tavn_service"));
  EXPECT_EQ(lookup("/opt/T/TavnTip.so"), "/opt/T/tavn_service");
  set_install_dir("");
  EXPECT_EQ(lookup("/opt/T/TavnTip.so"), "/opt/T/tavn_service");
}

TEST_F(ProgramLookupTest, TheModulesFolderStandsInForItsParentWhenItIsTheX86Folder) {
  const struct {
    std::string dll;
    std::string program;
  } cases[] = {
      {"/D/T/x86/TavnTip.so", "/D/T/tavn_service"},
      {"/D/T/X86/TavnTip.so", "/D/T/tavn_service"},
      {"/D/T/TavnTip.so", "/D/T/tavn_service"},
      {"/D/T/x866/TavnTip.so", "/D/T/x866/tavn_service"},
      {"x86/TavnTip.so", ""},
      {"TavnTip.so", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lookup(c.dll), c.program) << c.dll;
}

}  // namespace
}  // namespace tavn::tip
