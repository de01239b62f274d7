// SPDX-License-Identifier: Apache-2.0
// The start-up sweep of staging files: each writer's names in the folders it writes in go when the
// process that wrote them has ended, settings.json's temporary when nobody holds the file's lock;
// everything else stays.
#include "service_start/staging_sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "data_files/file_transaction.h"
#include "ime_core/platform/child_process.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

class StagingSweepTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // A process that has ended, and one that runs until the test closes its input.
    auto ended = spawn_child_process("/bin/true", {});
    ASSERT_TRUE(ended.has_value()) << ended.error();
    ASSERT_TRUE(wait_child_process(ended->pid).has_value());
    dead_ = std::to_string(ended->pid);
    auto running = spawn_child_process("/bin/cat", {});
    ASSERT_TRUE(running.has_value()) << running.error();
    live_ = std::to_string(running->pid);
    running_ = std::move(*running);
  }
  void TearDown() override {
    running_.input.reset();
    if (running_.pid > 0) (void)wait_child_process(running_.pid);
    TempDirTest::TearDown();
  }

  StagingFolders folders() const {
    return {dir_ / "data", dir_ / "data" / "logs" / "crash_queue", dir_ / "data" / "packs"};
  }
  void touch(const std::string& name) const {
    fs::create_directories((dir_ / name).parent_path());
    testdata::write_file(dir_ / name, "");
  }

  std::string dead_;
  std::string live_;
  ChildProcess running_;
};

TEST_F(StagingSweepTest, OnlyTheWritersOwnNamesInTheirFoldersOfEndedProcessesGo) {
  const std::string hex = "0123456789abcdef";
  const std::string digest(64, 'c');
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      // The data files' temporaries.
      {"data/.phrases.tsv." + dead_ + "." + hex + ".tmp", true},
      {"data/.account.bin." + dead_ + "." + hex + ".tmp", true},
      {"data/.clipboard.json." + live_ + "." + hex + ".tmp", false},
      {"data/.phrases.tsv." + hex + ".tmp", false},  // no pid: whose it is cannot be told
      {"data/notes.tmp", false},
      {"data/phrases.tsv", false},
      {"data/.ime-writer-" + dead_ + "-0.tmp", false},  // no writer of that name writes here
      {"data/other/.phrases.tsv." + dead_ + "." + hex + ".tmp", false},
      // Crash records of every program: an atomic write's and a fatal record's temporaries.
      {"data/logs/crash_queue/.error-1-" + dead_ + "-2.json." + dead_ + "." + hex + ".tmp", true},
      {"data/logs/crash_queue/.panic-1-" + dead_ + "-3.json." + dead_ + ".fatal.tmp", true},
      {"data/logs/crash_queue/.error-1-" + live_ + "-2.json." + live_ + "." + hex + ".tmp", false},
      {"data/logs/crash_queue/error-1-" + dead_ + "-2.json", false},
      // The installation identity's writer files beside the languages.
      {"data/packs/.ime-writer-" + dead_ + "-4.tmp", true},
      {"data/packs/.ime-writer-" + live_ + "-4.tmp", false},
      {"data/packs/.ime-model-v2-" + digest + "-" + dead_ + "-1.tmp", false},
      // The user models and their ownership records.
      {"data/packs/.user/.ime-writer-" + dead_ + "-5.tmp", true},
      {"data/packs/.user/.ime-model-v2-" + digest + "-" + dead_ + "-1.tmp", true},
      {"data/packs/.user/.ime-model-v2-" + digest + "-" + live_ + "-1.tmp", false},
      {"data/packs/.user/.ime-model-v2-" + std::string(64, 'C') + "-" + dead_ + "-1.tmp", false},
      {"data/packs/.user/.ime-writer-x-5.tmp", false},
      {"data/packs/.user/zh_user.json", false},
      // A language's caches and its overlays' manifest and hot words.
      {"data/packs/zh/.zh_core.aux." + dead_ + "." + hex + ".tmp", true},
      {"data/packs/mn_cyrl/.mn_cyrl_reading.aux." + dead_ + "." + hex + ".tmp", true},
      {"data/packs/.overlays/zh/.manifest.json." + dead_ + "." + hex + ".tmp", true},
      {"data/packs/.overlays/zh/.hotwords.tsv." + live_ + "." + hex + ".tmp", false},
      {"data/packs/zh.part/.zh_core.aux." + dead_ + "." + hex + ".tmp", false},  // the installer's
  };
  for (const Case& c : cases) touch(c.name);
  // Names of the form that are no regular file.
  fs::create_directories(dir_ / ("data/.folder." + dead_ + "." + hex + ".tmp"));
  fs::create_symlink(dir_ / "data/phrases.tsv", dir_ / ("data/.link." + dead_ + "." + hex + ".tmp"));

  remove_stale_staging_files(folders());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir_ / ("data/.folder." + dead_ + "." + hex + ".tmp")));
  EXPECT_TRUE(fs::is_symlink(dir_ / ("data/.link." + dead_ + "." + hex + ".tmp")));
}

TEST_F(StagingSweepTest, SettingsTemporaryGoesOnlyWhenItsLockIsFree) {
  const fs::path settings = dir_ / "data" / "settings.json";
  touch("data/settings.json.tmp");
  {
    // A writer in the middle of its save holds the lock.
    FileTransactionOutcome held = lock_file_transaction(settings, true);
    ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
    remove_stale_staging_files(folders());
    EXPECT_TRUE(fs::exists(dir_ / "data/settings.json.tmp"));
  }
  remove_stale_staging_files(folders());
  EXPECT_FALSE(fs::exists(dir_ / "data/settings.json.tmp"));
  // The lock file stays, as every transaction leaves it.
  EXPECT_TRUE(fs::exists(file_transaction_lock_path(settings)));
}

}  // namespace
}  // namespace tavn
