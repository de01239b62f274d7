// SPDX-License-Identifier: Apache-2.0
#include "offline/manifest_install.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "manifest_with.h"

namespace tavn {
namespace {

using testdata::manifest_with;

// Follows an installation into the manifest: the unpacked entries are summed per model folder, the
// time is formatted, and both are merged into an existing manifest. Each stage is tested alone
// with literal input, so the merge tests need neither a real archive nor the real clock.
TEST(InstalledModels, OnlyFilesBelowAModelFolderCountAndTheirSizesAdd) {
  // mon_i adds up to 100 + 50 = 150 and mon_o to 7 + 3 = 10, as files in deeper folders count too.
  // The entries that must be ignored carry 1000, so one counted by mistake stands out in the sum.
  const std::vector<UnpackedEntry> written = {
      {"data/ocr-data/mon_i/p1", 100}, {"data/ocr-data/mon_i/p2", 50},      {"data/ocr-data/mon_o/p3", 7},
      {"data/ocr-data/mon_o", 1000},   {"data/ocr-data/mon_x/", 1000},      {"data/ocr-data/readme", 1000},
      {"data/other/mon_i/p", 1000},    {"pkg/data/ocr-data/mon_i/p", 1000}, {"Data/ocr-data/mon_i/p", 1000},
      {"data/ocr-data//p", 1000},      {"data/ocr-data/mon_o/sub/p4", 3},
  };
  const InstalledModels expected = {{"mon_i", {"abc", 150}}, {"mon_o", {"abc", 10}}};
  // The package checksum is lower-cased and stored with each folder found, hence "abc" for "ABC".
  EXPECT_EQ(collect_installed_models(written, "ABC"), expected);
  EXPECT_TRUE(collect_installed_models({}, "ABC").empty());
}

TEST(ManifestTime, MinutesOfTheUtcDayCountingBackBefore1970) {
  // Seconds are dropped by rounding down, also below zero: -1 is day -1 plus 86399 seconds, so
  // 23:59 of the day before, where truncation would give 1970-01-01.
  const std::vector<std::pair<std::int64_t, std::string_view>> cases = {
      {0, "1970-01-01 00:00"},          {86399, "1970-01-01 23:59"},        {-1, "1969-12-31 23:59"},
      {-86400, "1969-12-31 00:00"},     {951782400, "2000-02-29 00:00"},  // leap day of a year divisible by 400
      {1735689599, "2024-12-31 23:59"}, {-62135596800, "0001-01-01 00:00"}, {253402300799, "9999-12-31 23:59"},
  };
  for (const auto& [seconds, expected] : cases) EXPECT_EQ(format_manifest_time(seconds), expected) << seconds;
}

TEST(ManifestTime, TheClockGivenIsRead) {
  // 86399 + 60 = 86459, which is 59 seconds into the second day and therefore still minute 00:00.
  const WallClock clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(86399 + 60)); };
  EXPECT_EQ(manifest_time_now(clock), "1970-01-02 00:00");
}

TEST(ManifestMerge, AnInstallReplacesItsFoldersAndAddsNewLanguagesInRequestOrder) {
  OfflineManifest manifest = manifest_with([](auto& m) {
    m.version = "1";
    m.langs = {"mn_cyrl"};
    m.dialect = "kb";
  });
  // mon_o is in the new package and loses both its old checksum and size; mon_z is not, and must
  // survive the merge.
  manifest.installed["ocr"]["mon_o"] = {"old", 1};
  manifest.installed["ocr"]["mon_z"] = {"kept", 2};
  const InstalledModels models = {{"mon_i", {"abc", 150}}, {"mon_o", {"abc", 7}}};
  // mn_cyrl is already listed and mvf comes twice, so just one mvf is appended, behind the
  // existing entry.
  const std::vector<std::string> langs = {"mvf", "mn_cyrl", "mvf"};
  merge_install_into_manifest(manifest, models, langs, 0, "2", "2026-01-01 00:00");

  OfflineManifest expected = manifest_with([](auto& m) {
    m.version = "2";
    m.langs = {"mn_cyrl", "mvf"};
    m.dialect = "wz";
    m.updated_at = "2026-01-01 00:00";
  });
  expected.installed["ocr"] = {{"mon_i", {"abc", 150}}, {"mon_o", {"abc", 7}}, {"mon_z", {"kept", 2}}};
  EXPECT_EQ(manifest, expected);
}

TEST(ManifestMerge, AnEmptyPackageVersionKeepsTheOldOne) {
  OfflineManifest manifest = manifest_with([](auto& m) { m.version = "1"; });
  merge_install_into_manifest(manifest, {}, {}, 1, "", "t");
  EXPECT_EQ(manifest.version, "1");
  EXPECT_EQ(manifest.updated_at, "t");
  EXPECT_EQ(manifest.installed.count("ocr"), 1u);  // the component exists once an install was recorded
}

TEST(ManifestMerge, TheDialectIndexGivesItsCode) {
  // Index 3 is past the last dialect and falls back to "wz", the code of index 0.
  const std::vector<std::pair<std::size_t, std::string_view>> cases = {{0, "wz"}, {1, "ad"}, {2, "kb"}, {3, "wz"}};
  for (const auto& [index, code] : cases) {
    // Starting from "other" shows that the dialect is overwritten even when no models or languages
    // come with the install.
    OfflineManifest manifest = manifest_with([](auto& m) { m.dialect = "other"; });
    merge_install_into_manifest(manifest, {}, {}, index, "", "");
    EXPECT_EQ(manifest.dialect, code) << index;
  }
}

}  // namespace
}  // namespace tavn
