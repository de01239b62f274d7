// SPDX-License-Identifier: Apache-2.0
#include "settings_file/client_config_offer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net_records/client_config.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_file {
namespace {

// Writes a cached configuration file for each case and checks whether load_client_config offers
// the offline feature from it. The base address here is both the one asked for and the one most
// files name, so a file for a different base must be refused. An offer needs a matching base, the
// feature switched on and this platform in the list. Anything missing, mistyped or unreadable
// counts as no offer.
constexpr std::string_view kBase = "https://api.tavntype.invalid";

class LoadClientConfig : public testdata::TempDirTest {};

TEST_F(LoadClientConfig, OffersTheOfflineFeatureOnlyForThisBaseSwitchedOnAndListingThisPlatform) {
  // Members without their braces, so that the object and the array form can both wrap them.
  const std::string numbers = R"("schema": 1, "config_version": 1)";
  // Builds the file's object form around a base and an offline_sdk value. An empty sdk leaves the
  // key out altogether, which is how the case without an offline record is made.
  const auto object_form = [&](std::string_view base, std::string_view sdk) {
    return std::string(R"({"api_base": ")") + std::string(base) + R"(", "config": {)" + numbers +
           (sdk.empty() ? std::string() : ", \"offline_sdk\": " + std::string(sdk)) + "}}";
  };
  const std::string on = R"({"enabled": true, "platforms": ["windows_x64"]})";
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: no file
    bool offered;
  };
  // Many refused cases change one thing in the first, so a failure points at one rule. Types are
  // strict: "true" as text does not switch the feature on, and a single string is not a list. The
  // outer record may also be an array of base and configuration, but a configuration given as [1,
  // 1] carries no offer.
  const Case cases[] = {
      {"switched on for this platform", object_form(kBase, on), true},
      {"among other platforms", object_form(kBase, R"({"enabled": true, "platforms": ["linux_x64", "windows_x64"]})"),
       true},
      {"missing file", std::nullopt, false},
      {"another base", object_form("https://other.invalid", on), false},
      {"a base differing only in case", object_form("https://API.tavntype.invalid", on), false},
      {"switched off", object_form(kBase, R"({"enabled": false, "platforms": ["windows_x64"]})"), false},
      {"enabled as text", object_form(kBase, R"({"enabled": "true", "platforms": ["windows_x64"]})"), false},
      {"not this platform", object_form(kBase, R"({"enabled": true, "platforms": ["windows_arm64"]})"), false},
      {"no platforms", object_form(kBase, R"({"enabled": true})"), false},
      {"platforms not a list", object_form(kBase, R"({"enabled": true, "platforms": "windows_x64"})"), false},
      {"no offline record", object_form(kBase, ""), false},
      {"array form", std::string(R"([")") + std::string(kBase) + R"(", {)" + numbers + ", \"offline_sdk\": " + on + "}]",
       true},
      {"positional configuration", std::string(R"([")") + std::string(kBase) + R"(", [1, 1]])", false},
      {"a key given twice", std::string(R"({"api_base": ")") + std::string(kBase) + R"(", "config": {)" + numbers +
                                ", \"offline_sdk\": " + on + ", \"offline_sdk\": " + on + "}}",
       false},
      {"not JSON", std::string("{\"api_base\": "), false},
      // What the service writes after fetching a configuration that offers the package.
      {"written by the service",
       cached_config_text(CachedConfig{std::string(kBase), ClientConfig{1, 4, OfflineSdkOffer{true, {"windows_x64"}}}}),
       true},
      {"written by the service, switched off",
       cached_config_text(CachedConfig{std::string(kBase), ClientConfig{1, 4, OfflineSdkOffer{false, {"windows_x64"}}}}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir_ / "client-config.json";
    // The cases share one path, so the previous file is removed first; otherwise the missing-file
    // case would read its predecessor's. Removing a file that is not there is no error.
    std::filesystem::remove(path);
    if (c.file) testdata::write_file(path, *c.file);
    EXPECT_EQ(load_client_config(path, kBase), c.offered);
  }
}

}  // namespace
}  // namespace tavn::settings_file
