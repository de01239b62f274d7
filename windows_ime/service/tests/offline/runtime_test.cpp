// SPDX-License-Identifier: Apache-2.0
#include "offline/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../dirs/scoped_env.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "manifest_with.h"
#include "platform/private_folder.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::manifest_with;
using testdata::read_file;

// The file and the folders above it.
void write_file(const fs::path& path, std::string_view bytes) {
  // Folders that exist already are no error, so several files can be laid into the same tree.
  fs::create_directories(path.parent_path());
  testdata::write_file(path, bytes);
}

// The tests match the clean-up warning by this beginning and leave the rest of the line open.
constexpr std::string_view kCleanupLine = "Retired model cleanup: ";

// Nothing is loaded in SetUp: a test first lays out the files an earlier run would have left and
// then calls start(). The settings live under "data" and the offline files under "root", so
// breaking one does not touch the other.
class OfflineRuntimeTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    // Comes first because it provides dir_, which the paths below build on.
    TempDirTest::SetUp();
    store_ = testdata::open_data_store(dir_ / "data", log_);
    layout_ = offline_layout_under(dir_ / "root");
  }

  // Each call builds a new runtime from what is on disk, so a second call in the same test stands
  // for a restart of the service.
  std::shared_ptr<OfflineRuntime> start() { return load_offline_state(store_, layout_); }

  void store_enabled(bool on) {
    ASSERT_TRUE(update_settings(*store_, [on](Settings& s) { s.offline_ai_enabled = on; }));
  }

  // Every later settings write fails: the file the store reads under its lock is a folder.
  void break_settings_file() {
    // A folder cannot be created over an existing file, so the file goes first; if there is none,
    // the removal does nothing.
    fs::remove(store_->settings_path);
    fs::create_directory(store_->settings_path);
  }

  // Declared before store_, so it is destroyed after the store that was opened with it.
  testdata::CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  OfflineLayout layout_;
};

TEST(OfflineLayoutPaths, EverythingLiesUnderTavnInTheDataRootAndNothingIsMade) {
  const OfflineLayout layout = offline_layout_under("/srv/data");
  // The fields are given in the order root, manifest, package and downloads. For the data root
  // /srv/data they all lie at or below /srv/data/tavn, and the marker sits beside the manifest.
  EXPECT_EQ(layout, (OfflineLayout{"/srv/data/tavn", "/srv/data/tavn/manifest.json", "/srv/data/tavn/pkg",
                                   "/srv/data/tavn/downloads"}));
  EXPECT_EQ(ocr_only_marker(layout), "/srv/data/tavn/ocr-only-v1");
  EXPECT_FALSE(fs::exists("/srv/data/tavn"));
}

TEST_F(OfflineRuntimeTest, TheStartTakesTheDataRootFromTheEnvironment) {
  const testdata::ScopedEnv data("TAVN_DATA_DIR", (dir_ / "env").c_str());
  // Despite its name the call does a full start: it reads TAVN_DATA_DIR, returns a loaded runtime
  // and has already written the manifest. The variable is set for this test's scope only.
  const std::shared_ptr<OfflineRuntime> runtime = offline_layout(store_);
  EXPECT_EQ(runtime->layout, offline_layout_under(dir_ / "env"));
  EXPECT_TRUE(fs::exists(dir_ / "env" / "tavn" / "manifest.json"));
  EXPECT_EQ(runtime->settings, store_);
}

TEST_F(OfflineRuntimeTest, AFirstStartWritesTheDefaultsAndMakesDownloadsAndTheMarker) {
  const std::shared_ptr<OfflineRuntime> runtime = start();
  EXPECT_EQ(read_file(layout_.manifest), offline_manifest_text(OfflineManifest{}));
  EXPECT_TRUE(fs::is_directory(layout_.downloads));
  EXPECT_TRUE(fs::is_regular_file(ocr_only_marker(layout_)));
  // The marker carries no content; that it exists is the whole message.
  EXPECT_EQ(fs::file_size(ocr_only_marker(layout_)), 0u);
  EXPECT_EQ(runtime->manifest, OfflineManifest{});
  EXPECT_TRUE(runtime->last_source.empty());
  EXPECT_FALSE(runtime->progress || runtime->control || runtime->last_notice || runtime->notice_detail || runtime->kit);
  // A missing manifest is the normal case on a first start and is not worth a warning.
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{});
}

TEST_F(OfflineRuntimeTest, AManifestThatIsNoManifestIsReplacedByTheDefaultsWithoutALogLine) {
  // The JSON names "version" twice. That makes the whole text no manifest, so neither value is
  // taken over and the defaults go to memory and to disk.
  write_file(layout_.manifest, R"({"version":"1","version":"2"})");
  const std::shared_ptr<OfflineRuntime> runtime = start();
  EXPECT_EQ(runtime->manifest, OfflineManifest{});
  EXPECT_EQ(read_file(layout_.manifest), offline_manifest_text(OfflineManifest{}));
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{});
}

TEST_F(OfflineRuntimeTest, RetiredSpeechAndTranslationModelsAreRemovedAndTheOcrModelsStay) {
  // The file one folder deeper shows that the removal takes the whole tree and not just the top
  // level.
  write_file(layout_.pkg / "data" / "asr-data" / "deep" / "a.bin", "a");
  write_file(layout_.pkg / "data" / "nmt-data" / "n.bin", "n");
  write_file(layout_.pkg / "data" / "ocr-data" / "mon_i" / "m.tvn", "m");
  (void)start();
  EXPECT_FALSE(fs::exists(layout_.pkg / "data" / "asr-data"));
  EXPECT_FALSE(fs::exists(layout_.pkg / "data" / "nmt-data"));
  EXPECT_EQ(read_file(layout_.pkg / "data" / "ocr-data" / "mon_i" / "m.tvn"), "m");
  EXPECT_EQ(log_.count(LogLevel::Warn, kCleanupLine), 0u);
}

TEST_F(OfflineRuntimeTest, OldDownloadsGoOnceWithoutTheMarkerAndStayOnceItIsThere) {
  write_file(layout_.downloads / "old.part", "old");
  (void)start();
  EXPECT_TRUE(fs::is_directory(layout_.downloads));
  EXPECT_FALSE(fs::exists(layout_.downloads / "old.part"));
  // The first start has emptied downloads and made the marker. This file arrives after that, as a
  // real partial download would, and must outlive the next start.
  write_file(layout_.downloads / "new.part", "new");
  (void)start();
  EXPECT_EQ(read_file(layout_.downloads / "new.part"), "new");
}

TEST_F(OfflineRuntimeTest, OnlyTheOcrComponentAndItsLanguagesAreWrittenBack) {
  write_file(layout_.manifest,
             R"({"version":"7","installed":{"asr":{"a":["x",1]},"nmt":{"n":["y",2]},"ocr":{"mon_i":["z",3]}},)"
             R"("langs":["mn_cyrl","zh","mvf"],"dialect":"ad"})");
  const std::shared_ptr<OfflineRuntime> runtime = start();
  // Of the languages mn_cyrl, zh and mvf, zh is dropped and the other two keep their order.
  // Version and dialect pass through unchanged, and of the three components only ocr remains, its
  // ["z",3] read as digest and size.
  OfflineManifest expected = manifest_with([](auto& m) {
    m.version = "7";
    m.langs = {"mn_cyrl", "mvf"};
    m.dialect = "ad";
  });
  expected.installed["ocr"]["mon_i"] = {"z", 3};
  EXPECT_EQ(runtime->manifest, expected);
  EXPECT_EQ(read_file(layout_.manifest), offline_manifest_text(expected));
}

TEST_F(OfflineRuntimeTest, AManifestWriteThatFailsIsLoggedAndTheStartGoesOn) {
  write_file(layout_.manifest / "in-the-way", "");  // a folder where the file belongs
  const std::shared_ptr<OfflineRuntime> runtime = start();
  ASSERT_NE(runtime, nullptr);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  // One warning in all: that the manifest could not be read as a file either adds no line of its
  // own.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("写清单失败：")) << warnings[0];
  EXPECT_EQ(runtime->manifest, OfflineManifest{});
  // The marker is made all the same, so a failed manifest write does not stop the clean-up.
  EXPECT_TRUE(fs::is_regular_file(ocr_only_marker(layout_)));
}

TEST_F(OfflineRuntimeTest, AModelFolderThatCannotBeRemovedEndsTheCleanUpAndTheStartGoesOn) {
  // The test relies on permissions to make a removal fail, and those do not hold root back.
  if (current_user_id() == 0) GTEST_SKIP() << "root removes files from read-only folders";
  write_file(layout_.pkg / "data" / "asr-data" / "a.bin", "a");
  write_file(layout_.pkg / "data" / "nmt-data" / "n.bin", "n");
  // Without write permission on data its entries can be listed but not removed. a.bin itself can
  // go, since asr-data is still writable, but asr-data cannot, and that failure ends the clean-up.
  fs::permissions(layout_.pkg / "data", fs::perms::owner_read | fs::perms::owner_exec);
  const std::shared_ptr<OfflineRuntime> runtime = start();
  // Given back before the checks, so that the temporary folder can be removed at the end.
  fs::permissions(layout_.pkg / "data", fs::perms::owner_all);
  EXPECT_EQ(log_.count(LogLevel::Warn, kCleanupLine), 1u);
  EXPECT_TRUE(fs::exists(layout_.pkg / "data" / "nmt-data" / "n.bin"));  // the later steps were skipped
  // With no marker, the next start treats the clean-up of downloads as still to be done.
  EXPECT_FALSE(fs::exists(ocr_only_marker(layout_)));
  EXPECT_EQ(read_file(layout_.manifest), offline_manifest_text(OfflineManifest{}));
}

TEST_F(OfflineRuntimeTest, TheSwitchStartsAsTheSettingsHaveIt) {
  // The second round turns the setting off again in the same store, so false is a value read back
  // and not just the default.
  for (const bool on : {true, false}) {
    store_enabled(on);
    EXPECT_EQ(start()->enabled, on);
  }
}

TEST_F(OfflineRuntimeTest, SwitchingToWhatTheSettingsSayWritesNothing) {
  const std::shared_ptr<OfflineRuntime> runtime = start();
  // The settings start with the switch off, so this call has something to write; the file is
  // checked as well as the copy in memory.
  set_offline_enabled(*runtime, true);
  EXPECT_TRUE(current_settings(*store_)->offline_ai_enabled);
  EXPECT_NE(read_file(store_->settings_path).find("\"offline_ai_enabled\": true"), std::string::npos);
  // A second write would fail now and say so.
  break_settings_file();
  // The same value again. An attempt to write would now fail and log a line, so the count of zero
  // below proves that none was made.
  set_offline_enabled(*runtime, true);
  EXPECT_TRUE(runtime->enabled);
  EXPECT_EQ(log_.count(LogLevel::Warn, "离线开关落盘失败："), 0u);
}

TEST_F(OfflineRuntimeTest, AFailedSettingsWriteIsLoggedAndTheSwitchHoldsAllTheSame) {
  const std::shared_ptr<OfflineRuntime> runtime = start();
  break_settings_file();
  set_offline_enabled(*runtime, true);
  EXPECT_TRUE(runtime->enabled);
  // The runtime and the settings now differ: the switch is on for this run, while the settings
  // still say off.
  EXPECT_FALSE(current_settings(*store_)->offline_ai_enabled);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("离线开关落盘失败：")) << warnings[0];
  // Something has to follow the prefix, so the line also tells the cause.
  EXPECT_GT(warnings[0].size(), std::string_view("离线开关落盘失败：").size());
}

TEST_F(OfflineRuntimeTest, AStatusIsLoggedAndKeptWithItsDetailAnEmptyOneAsNone) {
  struct Case {
    std::optional<std::string> detail;
    std::optional<std::string> kept;
  };
  const std::shared_ptr<OfflineRuntime> runtime = start();
  for (const Case& c : std::vector<Case>{{"", std::nullopt}, {std::nullopt, std::nullopt}, {"细节", "细节"}}) {
    log_.clear();
    // An older detail is put in so that the cases without one show it being cleared and not left
    // standing beside the new notice.
    runtime->notice_detail = "earlier";
    set_offline_status(*runtime, "下载失败", c.detail);
    EXPECT_EQ(runtime->last_notice, "下载失败");
    EXPECT_EQ(runtime->notice_detail, c.kept);
    // The log line carries the notice alone; the detail goes to the runtime and not to the log.
    EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"离线 SDK：下载失败"});
  }
  clear_offline_status(*runtime);
  EXPECT_EQ(runtime->last_notice, std::nullopt);
  EXPECT_EQ(runtime->notice_detail, std::nullopt);
}

TEST_F(OfflineRuntimeTest, AHolderThatThrowsLeavesTheMembersAsItLeftThemAndTheLockFree) {
  const std::shared_ptr<OfflineRuntime> runtime = start();
  try {
    // The guard is released as the exception unwinds the block. Nothing is rolled back, so whoever
    // changes several members under the lock must leave them fit for the next holder if a step
    // throws.
    const auto guard = lock_offline_state(*runtime);
    runtime->last_source = "local";
    throw std::runtime_error("part-way");
  } catch (const std::runtime_error&) {
  }
  // try_to_lock returns at once with the answer, where a plain lock would wait.
  std::unique_lock again(runtime->lock, std::try_to_lock);
  EXPECT_TRUE(again.owns_lock());
  EXPECT_EQ(runtime->last_source, "local");
}

TEST(OfflineRuntimeCell, TheFirstPublishedRuntimeStaysAndALaterOneIsReleased) {
  // The published runtime belongs to the whole process, so another test may have set it already.
  // What must hold is that the first one stays, whichever it was.
  const std::shared_ptr<OfflineRuntime> before = published_offline_runtime();
  auto first = std::make_shared<OfflineRuntime>();
  auto second = std::make_shared<OfflineRuntime>();
  publish_offline_runtime(first);
  const std::shared_ptr<OfflineRuntime> kept = published_offline_runtime();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept, before ? before : first);
  publish_offline_runtime(second);
  EXPECT_EQ(published_offline_runtime(), kept);
  // The count of 1 is this test's own pointer.
  EXPECT_EQ(second.use_count(), 1);  // the cell kept no reference to it

  // The status reply's download is a copy of the published runtime's.
  {
    const auto guard = lock_offline_state(*kept);
    kept->progress = DownloadProgress{"downloading", "a.tar.gz", 5, 10, 1, 5, false};
  }
  EXPECT_EQ(published_download_progress(), (DownloadProgress{"downloading", "a.tar.gz", 5, 10, 1, 5, false}));
  {
    // The cell outlives this test, so the made-up download is taken out again; the check after it
    // covers the reply for no download.
    const auto guard = lock_offline_state(*kept);
    kept->progress.reset();
  }
  EXPECT_FALSE(published_download_progress());
}

}  // namespace
}  // namespace tavn
