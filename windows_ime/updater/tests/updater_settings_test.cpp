// SPDX-License-Identifier: Apache-2.0
#include "flow/updater_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>

#include "captured_log/captured_log.h"
#include "data_files/file_transaction.h"
#include "temp_dir/temp_dir.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::CapturedLog;
using testdata::TempDir;
using testdata::write_file;

// Offline mode is true here while the fallback rows below expect false, so a read that dropped
// this text would show up.
constexpr std::string_view kOwnSettings = R"({"offline_mode": true, "api_base_url": "https://127.0.0.1:9"})";

struct Case {
  std::string name;
  // Runs once per row on that row's fresh directory; it puts any files in place and returns a root
  // that need not exist yet.
  std::function<fs::path(const TempDir&)> make;  // the data root
  bool offline;
  std::string api;
  std::string warning;  // the start of the one WARN, or empty for none
};

const Case kCases[] = {
    {"NoFileIsTheDefaultsSilently", [](const TempDir& d) { return d.path() / "new" / "root"; }, false,
     std::string(kDefaultApiBaseUrl), ""},
    {"BothSettingsRead",
     [](const TempDir& d) {
       write_file(d.file("settings.json"), kOwnSettings);
       return d.path();
     },
     true, "https://127.0.0.1:9", ""},
    {"NotUtf8",
     [](const TempDir& d) {
       // The byte 0xFF never occurs in UTF-8. The rest is well-formed and asks for offline mode,
       // yet false is expected: one bad byte discards the whole file.
       write_file(d.file("settings.json"), "{\"offline_mode\": true, \"x\": \"\xff\"}");
       return d.path();
     },
     false, std::string(kDefaultApiBaseUrl), "设置文件不是 UTF-8："},
    {"NotJson",
     [](const TempDir& d) {
       write_file(d.file("settings.json"), "{\"offline_mode\": true,");
       return d.path();
     },
     false, std::string(kDefaultApiBaseUrl), "设置文件解析失败，按默认值运行："},
    {"RootCannotBeMade",
     [](const TempDir& d) {
       // A regular file stands where a parent directory is needed, so creating the root fails
       // whatever the user's permissions.
       write_file(d.file("file"), "in the way");
       return d.path() / "file" / "root";
     },
     false, std::string(kDefaultApiBaseUrl), "创建数据目录失败："},
};

TEST(UpdaterSettingsTest, FailuresAreOneWarningAndTheDefaults) {
  for (const Case& c : kCases) {
    TempDir dir;
    CapturedLog log;
    const fs::path root = c.make(dir);
    const UpdaterSettings settings = read_updater_settings(root, log);
    EXPECT_EQ(settings.offline_mode, c.offline) << c.name;
    EXPECT_EQ(settings.api_base_url, c.api) << c.name;
    const auto warnings = log.lines(LogLevel::Warn);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.name;
      EXPECT_TRUE(fs::is_directory(root)) << c.name;
    } else {
      // Fatal, because indexing an empty list below would be undefined; it also ends the loop,
      // leaving later rows unchecked.
      ASSERT_EQ(warnings.size(), 1u) << c.name;
      EXPECT_TRUE(warnings[0].starts_with(c.warning)) << c.name << ": " << warnings[0];
    }
  }
}

TEST(UpdaterSettingsTest, WaitsForTheWriterHoldingTheLock) {
  TempDir dir;
  write_file(dir.file("settings.json"), R"({"offline_mode": false})");
  // Taken before the thread starts, so the reader cannot get in ahead of the writer.
  FileTransactionOutcome held = lock_file_transaction(dir.file("settings.json"), false);
  ASSERT_TRUE(std::holds_alternative<FileTransactionLock>(held));
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Written while the lock is still held: a reader that ignored the lock would find false, one
    // that waited finds true.
    write_file(dir.file("settings.json"), kOwnSettings);
    held = FileTransactionBusy{};  // drops the lock
  });
  CapturedLog log;
  const auto started = std::chrono::steady_clock::now();
  const UpdaterSettings settings = read_updater_settings(dir.path(), log);
  // The clock starts after the thread does, so part of the 300 ms sleep may already be gone; the
  // bound allows 50 ms for that.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  writer.join();
  EXPECT_TRUE(settings.offline_mode);
}

}  // namespace
}  // namespace tavn::updater
