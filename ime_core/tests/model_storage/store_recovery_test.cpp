// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/store_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ime_core/model_storage/model_file_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Checks which files recover_model_store deletes from a model's folder, which it leaves and when
// it refuses to act. Each test fills the folder with small files, runs recovery for one
// destination and compares the names that remain. Two kinds of leftovers matter: staging files
// named after the destination, and legacy files that carry only its stem. Because a stem can be
// shared by several models, the other names in the folder, including ownership files, decide
// whether legacy files may go. The paths of the destination's own lease are passed in, so that
// they do not count against it.
class StoreRecovery : public testdata::TempDirTest {
 protected:
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // The staging name of destination zh.json with the given process and counter parts.
  std::string staging(const std::string& middle, const std::string& destination = "zh.json") const {
    // The artifact name already ends in a hyphen, so middle "4120-0" gives a name ending in
    // "-4120-0.tmp".
    return *model_artifact_name(dir_ / destination) + middle + ".tmp";
  }

  // The two ownership names are built from the whole destination name with its extension: zh.json
  // gives ".zh.json.ownership.json".
  std::vector<fs::path> lease_paths(const std::string& destination = "zh.json") const {
    return {dir_ / ".local-installation", dir_ / "..local-installation.lock",
            dir_ / ("." + destination + ".ownership.json"), dir_ / ("." + destination + ".ownership.lock")};
  }

  ModelResult<void> recover(const std::string& destination = "zh.json") {
    auto lease = lease_paths(destination);
    return recover_model_store(dir_ / destination, lease);
  }
};

TEST_F(StoreRecovery, DeletesLeftoversAndKeepsEverythingElse) {
  struct Case {
    std::vector<std::string> present;
    std::vector<std::string> kept;
  };
  // A well-formed staging name: two groups of digits joined by a hyphen.
  const std::string dead = staging("4120-0");
  // Names must match a pattern exactly to be deleted. "zh.12.3.tmp" has two numbers and goes,
  // "zh.12.tmp" has one and "zh.a.3.tmp" has a letter, so both stay.
  const Case cases[] = {
      // A dead writer's staging file goes; the model and the lease's own files stay.
      {{"zh.json", dead, ".zh.json.ownership.json", ".zh.json.ownership.lock", ".local-installation",
        "..local-installation.lock"},
       {".local-installation", "..local-installation.lock", ".zh.json.ownership.json", ".zh.json.ownership.lock",
        "zh.json"}},
      // Staging-shaped names with letters, no counter, or of another destination stay.
      {{"zh.json", staging("41a0-0"), staging("4120"), staging("4120-"), staging("7-1", "en.json")},
       {"zh.json", staging("41a0-0"), staging("4120"), staging("4120-"), staging("7-1", "en.json")}},
      // Legacy files of the stem go when nothing else shares it; zh.12.tmp is not an artifact.
      {{"zh.json", "zh.tmp", "zh.corrupt", "zh.12.3.tmp", "zh.12.tmp", "zh.a.3.tmp", dead},
       {"zh.12.tmp", "zh.a.3.tmp", "zh.json"}},
      // The model file's quarantined copies are never artifacts.
      {{"zh.json", "zh.json.corrupt-20010203T040506Z", "zh.tmp"}, {"zh.json", "zh.json.corrupt-20010203T040506Z"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    for (const std::string& name : c.present) touch(name);
    auto recovered = recover();
    ASSERT_TRUE(recovered.has_value()) << recovered.error().message;
    // names() returns a sorted list, so the expected one is sorted too and can be written in any
    // order above.
    std::vector<std::string> kept = c.kept;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names(), kept);
  }
}

TEST_F(StoreRecovery, DestinationWithoutExtensionHasItsOwnLegacyFiles) {
  // Without an extension the stem equals the whole name, so the destination "zh" must not be taken
  // for one of its own leftovers.
  for (const char* name : {"zh", "zh.tmp", "zh.corrupt", "zh.4.5.tmp"}) touch(name);
  ASSERT_TRUE(recover("zh").has_value());
  EXPECT_EQ(names(), std::vector<std::string>{"zh"});
  // A leading dot does not start an extension, and only the last extension is cut: "a.b.c" gives
  // "a.b", not "a".
  EXPECT_EQ(model_file_stem(".bashrc"), ".bashrc");
  EXPECT_EQ(model_file_stem(".."), "..");
  EXPECT_EQ(model_file_stem("a.b.c"), "a.b");
}

TEST_F(StoreRecovery, RefusesWithoutDeletingAnything) {
  struct Case {
    std::vector<std::string> files;
    std::string directory;  // an entry made a folder, if any
    const char* message;
  };
  const std::string dead = staging("1-1");
  // In the first three cases something else has the stem zh: the file zh.bak, an owner named zh,
  // and an owner named zh.other. A legacy file could then belong to either model. In the last case
  // the ownership file names zh.tmp itself as a model, and this gets its own message although that
  // name shares the stem too.
  const Case cases[] = {
      {{"zh.json", "zh.tmp", "zh.bak", dead}, "", "legacy model artifacts have an ambiguous destination stem"},
      {{"zh.json", "zh.corrupt", ".zh.ownership.lock", dead}, "", "legacy model artifacts have an ambiguous destination stem"},
      {{"zh.json", "zh.corrupt", ".zh.other.ownership.json"}, "", "legacy model artifacts have an ambiguous destination stem"},
      {{"zh.json", dead}, staging("2-2"), "model artifact is not a regular file"},
      {{"zh.json", dead, "zh.tmp", "." "zh.tmp" ".ownership.lock"}, "", "model artifact name is owned by another model"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    for (const std::string& name : c.files) touch(name);
    if (!c.directory.empty()) fs::create_directory(dir_ / c.directory);
    // Most cases include a staging file that could be deleted by itself. Finding it still there
    // shows that the checks are finished before the first deletion.
    std::vector<std::string> before = names();
    auto recovered = recover();
    ASSERT_FALSE(recovered.has_value());
    EXPECT_EQ(recovered.error(), (ModelError{ModelErrorKind::InvalidData, c.message}));
    EXPECT_EQ(names(), before);
  }
}

TEST_F(StoreRecovery, LinksNamedLikeArtifactsAreRefused) {
  touch("target");
  // The target is a regular file, so recovery must look at the link itself and not follow it.
  fs::create_symlink(dir_ / "target", dir_ / staging("3-3"));
  EXPECT_EQ(recover().error().message, "model artifact is not a regular file");
  EXPECT_TRUE(fs::is_symlink(dir_ / staging("3-3")));
}

TEST_F(StoreRecovery, ADotDotSeparatedOwnerDoesNotShareTheStem) {
  // ".zh.a.b.ownership.json" belongs to "zh.a.b", whose stem is not zh.
  for (const char* name : {"zh.json", "zh.tmp", ".zh.a.b.ownership.json"}) touch(name);
  ASSERT_TRUE(recover().has_value());
  EXPECT_EQ(names(), (std::vector<std::string>{".zh.a.b.ownership.json", "zh.json"}));
}

TEST_F(StoreRecovery, MissingFolderIsAPlatformError) {
  // The empty lease list does not matter here, as the folder cannot be read at all.
  auto recovered = recover_model_store(dir_ / "missing" / "zh.json", {});
  ASSERT_FALSE(recovered.has_value());
  EXPECT_EQ(recovered.error().kind, ModelErrorKind::Platform);
  // The root has no file name, which is bad input and not a file system failure.
  EXPECT_EQ(recover_model_store("/", {}).error(), (ModelError{ModelErrorKind::InvalidInput, "missing model directory"}));
}

}  // namespace
}  // namespace tavn
