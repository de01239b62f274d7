// SPDX-License-Identifier: Apache-2.0
#include "offline/manifest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "manifest_with.h"
#include "platform/private_folder.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::manifest_with;

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

// Covers the manifest's way between memory and disk: parsing, loading, formatting and writing.
// parse_offline_manifest tells a refused text from a valid one by an empty optional, while
// load_offline_manifest turns refused and missing files alike into the defaults. The text written
// is compared byte for byte and parsed back, so reader and writer are held to the same format.
// This default text serves both the formatting and the writing test, and has no line break after
// the closing brace.
constexpr std::string_view kDefaultText =
    "{\n"
    "  \"version\": \"\",\n"
    "  \"platform\": \"windows_x64\",\n"
    "  \"installed\": {},\n"
    "  \"langs\": [],\n"
    "  \"dialect\": \"wz\",\n"
    "  \"updatedAt\": \"\"\n"
    "}";

// A refused text and a text that yields the defaults are different outcomes: "" expects no
// manifest, "{}" followed by blank lines expects OfflineManifest{}.
struct ReadCase {
  std::string_view name;
  std::string_view text;
  std::optional<OfflineManifest> expected;  // none: not a manifest
};

// Indexing creates the component and the folder on the way; the other members keep their defaults.
OfflineManifest with_model(std::string component, std::string folder, InstalledModel model) {
  OfflineManifest manifest;
  manifest.installed[component][folder] = std::move(model);
  return manifest;
}

TEST(OfflineManifestRead, ReadsEachShapeAndRefusesWhatIsNoManifest) {
  // Repeated keys are treated in two ways. In the manifest object and in a model they refuse the
  // whole text, even when the key is unknown. Among component and folder names the later one
  // replaces the earlier as a whole: with "ocr" given twice, mon_o from the first is gone and
  // mon_i from the second remains.
  const std::vector<ReadCase> cases = {
      {"unknown numeric key skipped", R"({"version":"1","extra":5})", manifest_with([](auto& m) { m.version = "1"; })},
      {"unknown key holding nesting skipped", R"({"x":{"y":[1,{"z":null}]},"updatedAt":"t"})",
       manifest_with([](auto& m) { m.updated_at = "t"; })},
      {"version twice", R"({"version":"1","version":"2"})", std::nullopt},
      {"unknown key twice", R"({"x":1,"x":2})", std::nullopt},
      {"array of two texts", R"(["3","windows_x64"])", manifest_with([](auto& m) {
         // An array fills the members by position, and a shorter one leaves the rest at their
         // defaults; seven entries are refused.
         m.version = "3";
         m.platform = "windows_x64";
       })},
      {"array of all six", R"(["v","linux",{},["mvf"],"ad","2024-01-02 03:04"])", manifest_with([](auto& m) {
         // The third position, installed, is an empty object here and so equals the default.
         m.version = "v";
         m.platform = "linux";
         m.langs = {"mvf"};
         m.dialect = "ad";
         m.updated_at = "2024-01-02 03:04";
       })},
      {"array of seven", R"(["v","p",{},[],"wz","",1])", std::nullopt},
      {"dialect trimmed and lower-cased", R"({"dialect":" KB "})", manifest_with([](auto& m) { m.dialect = "kb"; })},
      {"dialect ad kept", R"({"dialect":"ad"})", manifest_with([](auto& m) { m.dialect = "ad"; })},
      {"unknown dialect", R"({"dialect":"amdo"})", manifest_with([](auto& m) { m.dialect = "wz"; })},
      {"blank langs dropped, others as written", R"({"langs":["mn_cyrl","  ",""," mvf"]})", manifest_with([](auto& m) {
         // Blankness decides what is dropped, but what stays is not trimmed: " mvf" keeps its
         // leading space, unlike the dialect.
         m.langs = {"mn_cyrl", " mvf"};
       })},
      {"letter after the brace", "{}x", std::nullopt},
      {"blank lines after the brace", "{}\n\n", OfflineManifest{}},
      {"model as array", R"({"installed":{"ocr":{"mon_i":["ab",12]}}})", with_model("ocr", "mon_i", {"ab", 12})},
      {"model as object, other key skipped", R"({"installed":{"ocr":{"mon_i":{"bytes":7,"x":0,"sha256":"cd"}}}})",
       with_model("ocr", "mon_i", {"cd", 7})},
      {"model with sha256 only", R"({"version":"1","installed":{"ocr":{"mon_i":{"sha256":"ab"}}}})", std::nullopt},
      {"model key twice", R"({"installed":{"ocr":{"mon_i":{"sha256":"a","bytes":1,"bytes":2}}}})", std::nullopt},
      {"model's unknown key twice", R"({"installed":{"ocr":{"mon_i":{"sha256":"a","bytes":1,"x":0,"x":1}}}})",
       std::nullopt},
      {"model array of three", R"({"installed":{"ocr":{"mon_i":["ab",1,2]}}})", std::nullopt},
      {"bytes negative", R"({"installed":{"ocr":{"mon_i":["ab",-1]}}})", std::nullopt},
      {"bytes a fraction", R"({"installed":{"ocr":{"mon_i":["ab",1.5]}}})", std::nullopt},
      {"bytes largest u64", R"({"installed":{"ocr":{"mon_i":["ab",18446744073709551615]}}})",
       with_model("ocr", "mon_i", {"ab", 18446744073709551615ULL})},
      {"bytes beyond u64", R"({"installed":{"ocr":{"mon_i":["ab",18446744073709551616]}}})", std::nullopt},
      {"bytes as text", R"({"installed":{"ocr":{"mon_i":["ab","12"]}}})", std::nullopt},
      {"later folder replaces", R"({"installed":{"ocr":{"mon_i":["a",1],"mon_i":["b",2]}}})",
       with_model("ocr", "mon_i", {"b", 2})},
      {"later component replaces", R"({"installed":{"ocr":{"mon_o":["a",1]},"ocr":{"mon_i":["b",2]}}})",
       with_model("ocr", "mon_i", {"b", 2})},
      {"component not an object", R"({"installed":{"ocr":[]}})", std::nullopt},
      {"installed not an object", R"({"installed":[]})", std::nullopt},
      {"version a number", R"({"version":1})", std::nullopt},
      {"platform null", R"({"platform":null})", std::nullopt},
      {"dialect null", R"({"dialect":null})", std::nullopt},
      {"updatedAt a number", R"({"updatedAt":0})", std::nullopt},
      {"langs holding a number", R"({"langs":["mvf",1]})", std::nullopt},
      {"langs an object", R"({"langs":{}})", std::nullopt},
      {"null in the array", R"([null])", std::nullopt},
      {"a bare text", R"("x")", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    // Both sides are optionals, so a case fails as well when a text is accepted that should be
    // refused, or the reverse.
    EXPECT_EQ(parse_offline_manifest(c.text), c.expected) << c.name;
  }
}

// gtest does not allow TEST and TEST_F under one suite name, so the tests that need dir_ have a
// suite of their own.
class OfflineManifestFile : public testdata::TempDirTest {};

TEST_F(OfflineManifestFile, AFileThatIsNoManifestOrIsMissingLoadsAsTheDefaults) {
  // The model lacks its bytes, which refuses the whole file: version "1" must not come through on
  // its own.
  write_file(dir_ / "bad.json", R"({"version":"1","installed":{"ocr":{"mon_i":{"sha256":"ab"}}}})");
  write_file(dir_ / "good.json", R"({"version":"1"})");
  EXPECT_EQ(load_offline_manifest(dir_ / "bad.json"), OfflineManifest{});
  EXPECT_EQ(load_offline_manifest(dir_ / "missing.json"), OfflineManifest{});
  // Without this file a loader that answered the defaults for everything would pass.
  EXPECT_EQ(load_offline_manifest(dir_ / "good.json"), manifest_with([](auto& m) { m.version = "1"; }));
}

TEST(OfflineManifestText, TheDefaultsAreEightLines) {
  EXPECT_EQ(offline_manifest_text(OfflineManifest{}), kDefaultText);
}

TEST(OfflineManifestText, NestingIndentsTwoSpacesPerLevelInKeyOrder) {
  OfflineManifest manifest = manifest_with([](auto& m) {
    m.version = "2.1";
    m.langs = {"mn_cyrl", "mvf"};
    m.dialect = "kb";
    m.updated_at = "2026-05-01 08:30";
  });
  // mon_o goes in before mon_i and "ocr" before "a", yet the expected text has both pairs sorted
  // by name.
  manifest.installed["ocr"]["mon_o"] = {"ff", 7};
  // The largest unsigned 64-bit number must be written digit for digit; passing it through a
  // double would round it.
  manifest.installed["ocr"]["mon_i"] = {"ab", 18446744073709551615ULL};
  // A component without models is still written, as {} on one line.
  manifest.installed["a"] = {};
  const std::string expected =
      "{\n"
      "  \"version\": \"2.1\",\n"
      "  \"platform\": \"windows_x64\",\n"
      "  \"installed\": {\n"
      "    \"a\": {},\n"
      "    \"ocr\": {\n"
      "      \"mon_i\": {\n"
      "        \"sha256\": \"ab\",\n"
      "        \"bytes\": 18446744073709551615\n"
      "      },\n"
      "      \"mon_o\": {\n"
      "        \"sha256\": \"ff\",\n"
      "        \"bytes\": 7\n"
      "      }\n"
      "    }\n"
      "  },\n"
      "  \"langs\": [\n"
      "    \"mn_cyrl\",\n"
      "    \"mvf\"\n"
      "  ],\n"
      "  \"dialect\": \"kb\",\n"
      "  \"updatedAt\": \"2026-05-01 08:30\"\n"
      "}";
  EXPECT_EQ(offline_manifest_text(manifest), expected);
  EXPECT_EQ(parse_offline_manifest(expected), manifest);
}

TEST(OfflineManifestText, TextsAreEscapedAndReadBackAsThemselves) {
  OfflineManifest manifest = manifest_with([](auto& m) {
    m.version = "a\"b\\c\n\x01";
    m.platform = "蒙古";
    m.langs = {"x\ty"};
  });
  // Component and folder names are JSON keys and need the same escaping as values.
  manifest.installed["o\"cr"]["m\\1"] = {"\x1f", 0};
  const std::string text = offline_manifest_text(manifest);
  // The raw string keeps its backslashes, so the search is for the escapes as they stand in the
  // file, not for the characters they mean.
  EXPECT_NE(text.find(R"("a\"b\\c\n\u0001")"), std::string::npos) << text;
  EXPECT_NE(text.find("\"蒙古\""), std::string::npos) << text;
  EXPECT_EQ(parse_offline_manifest(text), manifest);
}

TEST_F(OfflineManifestFile, WriteMakesTheFoldersPrivateAndStoresTheText) {
  // The folder tavn does not exist yet; the write has to create it.
  const fs::path path = dir_ / "tavn" / "manifest.json";
  ASSERT_TRUE(write_offline_manifest(OfflineManifest{}, path));
  EXPECT_EQ(read_file(path), kDefaultText);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "tavn").c_str(), &st), 0);
  // The mask leaves only the permission bits, since st_mode also holds the file type. 0700 lets
  // the owner alone list or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// One way to make a write fail. prepare sets up the folder and answers the file whose content must
// outlast the attempt, which is not always the path that is written to.
struct FailedWrite {
  std::string_view name;
  bool needs_non_root;
  bool target_is_parent;                             // the manifest path is the folder of the file prepare answers
  std::function<fs::path(const fs::path&)> prepare;  // answers a file holding "old"
};

TEST_F(OfflineManifestFile, AFailedWriteAnswersTheTextAndLeavesTheFileAsItWas) {
  const std::vector<FailedWrite> cases = {
      {"read-only folder", true, false,
       [](const fs::path& dir) {
         fs::create_directory(dir / "ro");
         write_file(dir / "ro" / "manifest.json", "old");
         // Done after the file is written, as nothing can be created in the folder from here on.
         // Read and execute stay, so the old file can still be reached.
         fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return dir / "ro" / "manifest.json";
       }},
      // A folder holding a file where the manifest belongs cannot be renamed over, whoever runs the test.
      {"folder in the file's place", false, true,
       [](const fs::path& dir) {
         // Here manifest.json is itself a folder, and the file to be kept lies inside it.
         fs::create_directories(dir / "taken" / "manifest.json");
         write_file(dir / "taken" / "manifest.json" / "inside", "old");
         return dir / "taken" / "manifest.json" / "inside";
       }},
  };
  for (const FailedWrite& c : cases) {
    if (c.needs_non_root && current_user_id() == 0) continue;  // root writes into read-only folders
    const fs::path kept = c.prepare(dir_);
    // In the second case kept is taken/manifest.json/inside and the write goes to
    // taken/manifest.json.
    const fs::path path = c.target_is_parent ? kept.parent_path() : kept;
    const Result<void> written = write_offline_manifest(manifest_with([](auto& m) { m.version = "new"; }), path);
    // Comes before the first ASSERT, which would leave the test at once and with it a folder whose
    // files can't be deleted.
    fs::permissions(kept.parent_path(), fs::perms::owner_all);
    ASSERT_FALSE(written) << c.name;
    EXPECT_TRUE(written.error().starts_with("写清单失败：")) << c.name << ": " << written.error();
    // Longer than the fixed opening means that a reason follows it.
    EXPECT_GT(written.error().size(), std::string_view("写清单失败：").size()) << c.name;
    EXPECT_EQ(read_file(kept), "old") << c.name;
  }
}

}  // namespace
}  // namespace tavn
