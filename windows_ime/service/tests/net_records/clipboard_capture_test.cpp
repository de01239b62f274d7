// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "net_records/clipboard_history.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::read_file;
using testdata::write_file;

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86'400;

Settings history_on() {
  Settings settings;
  settings.clipboard_enabled = true;
  return settings;
}

std::vector<ClipItem> pinned_items(int count) {
  std::vector<ClipItem> items;
  for (int i = 0; i < count; ++i) items.push_back({"p" + std::to_string(i), kNow - i, true, {}});
  return items;
}

class ClipboardCapture : public testdata::TempDirTest {
 protected:
  fs::path file() const { return dir_ / "clipboard.json"; }

  // A history made in memory: it has never met the file, so the file's state does not replace it.
  void reset(const std::vector<ClipItem>& items, std::size_t limit = 20) {
    auto history = history_.lock_ignoring_poison();
    *history = ClipboardHistory{{items.begin(), items.end()}, limit, std::nullopt};
  }
  std::vector<ClipItem> items() {
    auto history = history_.lock_ignoring_poison();
    return {history->items.begin(), history->items.end()};
  }
  bool capture(std::string_view text, bool skip = false, const fs::path* to = nullptr) {
    return capture_clipboard_text(history_, ClipCaptureContext{settings_, to ? *to : file(), clock_, log_}, text, skip);
  }

  Settings settings_ = history_on();
  std::chrono::system_clock::time_point now_{std::chrono::seconds(kNow)};
  WallClock clock_ = [this] { return now_; };
  testdata::CapturedLog log_;
  SharedClipboardHistory history_;
};

TEST_F(ClipboardCapture, WhatACopyDoesToTheHistory) {
  const std::string x3000(3000, 'x');
  std::vector<ClipItem> twenty_pinned = pinned_items(20);
  std::vector<ClipItem> twenty_pinned_after = twenty_pinned;
  twenty_pinned_after.insert(twenty_pinned_after.begin(), ClipItem{"new", kNow, false, {}});
  const std::vector<ClipItem> aged = {
      {"old", kNow - 91 * kDay, false, {}},
      {"old pinned", kNow - 91 * kDay, true, {}},
      {"90 days", kNow - 90 * kDay, false, {}},
      {"from the future", kNow + 1000, false, {}},
  };
  struct Case {
    const char* name;
    std::vector<ClipItem> before;
    std::size_t limit;
    std::string text;
    bool skip;
    std::int64_t now;
    bool changed;
    std::vector<ClipItem> after;
  };
  const std::vector<Case> cases = {
      {"a new text goes to the front", {{"old", kNow - 10, false, "phone"}}, 20, "new", false, kNow, true,
       {{"new", kNow, false, {}}, {"old", kNow - 10, false, "phone"}}},
      {"the same text twice: one entry, at the front, newer, no src",
       {{"b", kNow - 5, false, {}}, {"a", kNow - 100, false, "phone"}}, 20, "a", false, kNow, true,
       {{"a", kNow, false, {}}, {"b", kNow - 5, false, {}}}},
      {"a pinned entry copied again stays pinned", {{"b", kNow - 5, false, {}}, {"p", kNow - 100, true, {}}}, 20, "p",
       false, kNow, true, {{"p", kNow, true, {}}, {"b", kNow - 5, false, {}}}},
      {"moving to the front evicts nothing",
       {{"x", kNow - 1, false, {}}, {"y", kNow - 2, false, {}}, {"z", kNow - 3, false, {}}}, 2, "z", false, kNow, true,
       {{"z", kNow, false, {}}, {"x", kNow - 1, false, {}}, {"y", kNow - 2, false, {}}}},
      {"spaces only", {{"a", kNow - 1, false, {}}}, 20, " \t\n\u3000 ", false, kNow, false, {{"a", kNow - 1, false, {}}}},
      {"blank within the first 2000 characters", {}, 20, std::string(2000, ' ') + "x", false, kNow, false, {}},
      {"stored untrimmed", {}, 20, "  a \n", false, kNow, true, {{"  a \n", kNow, false, {}}}},
      {"3000 characters stored as 2000", {}, 20, x3000, false, kNow, true, {{std::string(2000, 'x'), kNow, false, {}}}},
      {"limit 20 with 20 pinned leaves 21", twenty_pinned, 20, "new", false, kNow, true, twenty_pinned_after},
      {"the oldest unpinned entry makes room",
       {{"a", kNow - 1, false, {}}, {"b", kNow - 2, false, {}}, {"P", kNow - 3, true, {}}}, 3, "new", false, kNow, true,
       {{"new", kNow, false, {}}, {"a", kNow - 1, false, {}}, {"P", kNow - 3, true, {}}}},
      {"an unpinned entry of 91 days goes, a pinned one stays", aged, 20, "new", false, kNow, true,
       {{"new", kNow, false, {}}, aged[1], aged[2], aged[3]}},
      {"skip changes nothing, not even the ageing", aged, 20, "new", true, kNow, false, aged},
      {"a clock before 1970 stamps 0", {}, 20, "new", false, -5, true, {{"new", 0, false, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.before, c.limit);
    fs::remove(file());
    now_ = std::chrono::system_clock::time_point(std::chrono::seconds(c.now));
    EXPECT_EQ(capture(c.text, c.skip), c.changed);
    EXPECT_EQ(items(), c.after);
    if (c.changed) {
      ClipboardHistory saved;
      saved.items.assign(c.after.begin(), c.after.end());
      EXPECT_EQ(read_file(file()), clipboard_history_text(saved));
    } else {
      EXPECT_FALSE(fs::exists(file()));
    }
  }
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(ClipboardCapture, HistoryOffOrIncognitoRecordsNothing) {
  Settings off = history_on();
  off.clipboard_enabled = false;
  Settings incognito = history_on();
  incognito.incognito = true;
  for (const Settings& settings : {off, incognito}) {
    settings_ = settings;
    reset({{"a", 1, false, {}}});
    EXPECT_FALSE(capture("new"));
    EXPECT_EQ(items(), (std::vector<ClipItem>{{"a", 1, false, {}}}));
    EXPECT_FALSE(fs::exists(file()));
  }
}

TEST_F(ClipboardCapture, ABrokenLockIsANoOp) {
  reset({{"a", 1, false, {}}});
  testdata::break_lock(history_);
  EXPECT_FALSE(capture("new"));
  EXPECT_EQ(items(), (std::vector<ClipItem>{{"a", 1, false, {}}}));
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ClipboardCapture, AFailedWriteWarnsWithTheErrorAndKeepsTheChange) {
  write_file(dir_ / "not-a-folder", "x");
  const fs::path unwritable = dir_ / "not-a-folder" / "clipboard.json";
  reset({{"a", kNow - 1, false, {}}});
  EXPECT_TRUE(capture("secret 123", false, &unwritable));
  EXPECT_EQ(items(), (std::vector<ClipItem>{{"secret 123", kNow, false, {}}, {"a", kNow - 1, false, {}}}));
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with(kClipboardWriteFailed)) << warnings[0];
  EXPECT_GT(warnings[0].size(), kClipboardWriteFailed.size());
  EXPECT_EQ(warnings[0].find("secret"), std::string::npos);
  EXPECT_EQ(log_.size(), 1u);
  // The next change writes the whole history, the one that failed too.
  EXPECT_TRUE(capture("b"));
  EXPECT_EQ(parse_clipboard_text(read_file(file()))->size(), 3u);
}

TEST_F(ClipboardCapture, TheFileIsTheUsersAlone) {
  const mode_t old_mask = ::umask(0);
  write_file(file(), "[]");
  fs::permissions(file(), fs::perms(0644));
  EXPECT_TRUE(capture("a"));
  const fs::path nested = dir_ / "data" / "clipboard.json";
  EXPECT_TRUE(capture("b", false, &nested));
  ::umask(old_mask);
  EXPECT_EQ(fs::status(file()).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(nested).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(nested.parent_path()).permissions(), fs::perms(0700));
}

}  // namespace
}  // namespace tavn
