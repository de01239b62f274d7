// SPDX-License-Identifier: Apache-2.0
// The Status action's record: the build, the installed and available languages, the sign-in and
// the live connections.
#include <gtest/gtest.h>

#include <fstream>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "control_fixture.h"
#include "product/version.h"
#include "store/account_refresh.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::AssetLanguage;
using Langs = std::vector<std::string>;

// Lays out files in the fixture's folders, builds a service context over them and checks what
// build_service_status reports. Installed languages follow from verified folders under packs(),
// available ones from pack files under bundle() whose language is not installed. Settings and the
// client configuration are written before make_context, while account.bin comes after it and is
// brought in by refresh_account_state. ship_file creates an empty-looking pack with four bytes of
// text, enough because the tests rely on its name.
class ServiceStatusTest : public testdata::ControlTest {
 protected:
  void ship_file(std::string_view name) {
    fs::create_directories(bundle());
    std::ofstream(bundle() / name) << "pack";
  }
};

TEST_F(ServiceStatusTest, WithNothingInstalledOnlyPackFilesAreAvailable) {
  make_context();
  ship_file("mvf.imp");
  ship_file("bo.imp");
  // The name must end in .imp: a partly written mn_cyrl pack is not offered. Nor is bo.imp above,
  // although its ending is right.
  ship_file("mn_cyrl.imp.part");
  fs::create_directories(bundle() / "zh.imp");  // a folder is no pack
  context_->live_connections.store(3);
  const ServiceStatus status = build_service_status(*context_);
  EXPECT_EQ(status.build, "tavn_service/1.1.99");
  // The code packs the three parts of 1.1.99 as 1 * 10000 + 1 * 100 + 99.
  EXPECT_EQ(status.version_code, 10199u);
  EXPECT_EQ(status.config_version, 0u);
  EXPECT_EQ(status.installed_langs, Langs{});
  EXPECT_EQ(status.available_langs, Langs{"mvf"});
  EXPECT_FALSE(status.logged_in);
  EXPECT_EQ(status.connections, 3u);
}

TEST_F(ServiceStatusTest, InstalledLanguagesAreListedInOrderAndNotAsAvailable) {
  make_context();
  // Installed in the reverse of the expected order. The result is not alphabetical either, as
  // mn_cyrl would then come before mvf.
  install_folder(AssetLanguage::mn_cyrl);
  install_folder(AssetLanguage::mvf);
  // An installation without its verified marker does not count.
  install_folder(AssetLanguage::zh_v5);
  fs::remove(packs() / "zh" / "verified.ok");
  // All three have a pack file, so only the installation state decides which of them is left as
  // available: zh, which lost its marker.
  for (const char* name : {"mvf.imp", "mn_cyrl.imp", "zh.imp"}) ship_file(name);
  const ServiceStatus status = build_service_status(*context_);
  EXPECT_EQ(status.installed_langs, (Langs{"mvf", "mn_cyrl"}));
  EXPECT_EQ(status.available_langs, Langs{"zh"});
}

TEST_F(ServiceStatusTest, ASignedInAccountAndTheClientConfigurationOfTheApiBaseAreReported) {
  write_text(data() / "settings.json", R"({"api_base_url": "https://api.example"})");
  write_text(data() / "client-config.json",
             R"({"api_base": "https://api.example", "config": {"schema": 1, "config_version": 77}})");
  make_context();
  // This needs the context's store to exist already, so the refresh on the next line has to pass
  // the new account on before the status is built.
  ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{testdata::token_for_user(9), "", false}));
  refresh_account_state(*store_);
  const ServiceStatus status = build_service_status(*context_);
  EXPECT_TRUE(status.logged_in);
  EXPECT_EQ(status.config_version, 77u);
}

// A configuration fetched from another API base is not the one in effect.
TEST_F(ServiceStatusTest, TheConfigurationOfAnotherApiBaseCountsAsNone) {
  write_text(data() / "settings.json", R"({"api_base_url": "https://api.example"})");
  write_text(data() / "client-config.json",
             R"({"api_base": "https://other.example", "config": {"schema": 1, "config_version": 77}})");
  make_context();
  EXPECT_EQ(build_service_status(*context_).config_version, 0u);
}

}  // namespace
}  // namespace tavn
