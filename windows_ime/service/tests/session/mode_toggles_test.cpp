// SPDX-License-Identifier: Apache-2.0
#include "session/mode_toggles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tool_fixture.h"

namespace tavn {
namespace {

using testdata::ToolSessionTest;

// Flips the zh output modes through toggle_mode_setting and compares four places: the published
// settings, settings.json, the notice and the session's own copy. Each ToggleCase ties a kind to
// the Settings member it flips and to its two notice texts, so one loop can check a mode and also
// that the others stayed put. The remaining tests cover a session whose copy is out of date, a
// write that fails and kinds that are no mode.
struct ToggleCase {
  std::uint8_t kind;
  bool Settings::*flag;
  std::string on_text;
  std::string off_text;
};

const std::vector<ToggleCase>& toggle_cases() {
  static const std::vector<ToggleCase> cases = {
      {kTraditionalToggle, &Settings::zh_traditional_output, "繁体输出", "简体输出"},
      {kFullwidthToggle, &Settings::zh_fullwidth_ascii, "全角", "半角"},
      {kPunctToggle, &Settings::zh_punct_chinese, "中文标点", "英文标点"},
  };
  return cases;
}

// The three modes, each flipped twice: the notice tells the new state, settings.json and the
// published settings follow, and the other two modes are left alone.
TEST_F(ToolSessionTest, EachModeToggleFlipsItsOwnSettingAndShowsTheNewState) {
  auto session = owner_session();
  for (const ToggleCase& c : toggle_cases()) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Copied before both rounds, so the other modes are compared with their state before any flip
    // of this kind.
    const Settings before = *current_settings(*context_->settings);
    const bool start = before.*(c.flag);
    for (int round = 1; round <= 2; ++round) {
      toggle_mode_setting(*session, c.kind);
      // With a start of false, round 1 expects true and the on text, and round 2 expects false and
      // the off text.
      const bool now = round == 1 ? !start : start;
      const Settings after = *current_settings(*context_->settings);
      EXPECT_EQ(after.*(c.flag), now);
      EXPECT_EQ(notice_text(), now ? c.on_text : c.off_text);
      auto on_disk = load_settings(dir_ / "settings.json", true, log_);
      ASSERT_TRUE(on_disk);
      EXPECT_EQ(on_disk->settings.*(c.flag), now);
      for (const ToggleCase& other : toggle_cases()) {
        if (other.kind != c.kind) {
          EXPECT_EQ(after.*(other.flag), before.*(other.flag));
        }
      }
    }
  }
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

// The file's own state decides: another program's switch of the mode is flipped, not undone.
TEST_F(ToolSessionTest, TheToggleFlipsThePublishedStateNotTheSessionsOldCopy) {
  auto session = owner_session();
  ASSERT_TRUE(update_settings(*context_->settings, [](Settings& s) { s.zh_fullwidth_ascii = true; }));
  ASSERT_FALSE(session->settings->zh_fullwidth_ascii);  // the session has not caught up yet
  toggle_mode_setting(*session, kFullwidthToggle);
  // The published value was true, so the flip gives false; flipping the session's stale false
  // would have given true.
  EXPECT_FALSE(current_settings(*context_->settings)->zh_fullwidth_ascii);
  EXPECT_EQ(notice_text(), "半角");
}

TEST_F(ToolSessionTest, AFailedWriteKeepsTheSettingLogsOnceAndStillShowsTheNotice) {
  auto session = owner_session(4);
  try {
    auto held = context_->settings->write_mutex.lock();
    // Throwing while the guard is held breaks the write lock, so the toggle cannot save.
    throw 1;
  } catch (int) {
  }
  toggle_mode_setting(*session, kPunctToggle);
  EXPECT_TRUE(current_settings(*context_->settings)->zh_punct_chinese);
  EXPECT_EQ(log_.lines(LogLevel::Warn), (std::vector<std::string>{"#4 模式键落盘失败：设置写入锁不可用"}));
  // The notice names the mode that was asked for, although the setting above is still Chinese
  // punctuation.
  EXPECT_EQ(notice_text(), "英文标点");
}

TEST_F(ToolSessionTest, KindsOtherThanTheThreeModesDoNothing) {
  auto session = owner_session();
  const Settings before = *current_settings(*context_->settings);
  for (std::uint8_t kind : {0, 2, 5, 9, 10, 255}) toggle_mode_setting(*session, kind);
  EXPECT_EQ(*current_settings(*context_->settings), before);
  // An unknown kind shows no notice either, so the user is not told of a change that did not
  // happen.
  EXPECT_FALSE(notice_text());
}

}  // namespace
}  // namespace tavn
