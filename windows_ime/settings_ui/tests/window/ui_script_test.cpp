// SPDX-License-Identifier: Apache-2.0
#include "window/ui_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {
namespace {

struct GoodLine {
  std::string line;
  UiCommand command;
};

TEST(UiScript, ParsesEveryCommand) {
  const std::vector<GoodLine> cases = {
      {"key Tab", UiKey{kVkTab, 0}},
      {"key enter", UiKey{kVkReturn, 0}},
      {"key Esc", UiKey{kVkEscape, 0}},
      {"key Space", UiKey{kVkSpace, 0}},
      {"key Backspace", UiKey{kVkBack, 0}},
      {"key PageDown", UiKey{kVkPageDown, 0}},
      {"key Left", UiKey{kVkLeft, 0}},
      {"key Down", UiKey{kVkDown, 0}},
      {"key a +ctrl", UiKey{'A', kUiCtrl}},
      {"key Z +Ctrl+Shift", UiKey{'Z', kUiCtrl | kUiShift}},
      {"key 7 +alt +win", UiKey{'7', kUiAlt | kUiWin}},
      {"key F1", UiKey{0x70, 0}},
      {"key f12 +shift", UiKey{0x7B, kUiShift}},
      {"text \"你好 world\"", UiText{"你好 world"}},
      {"text \"say \\\"hi\\\" \\\\ \\n\\t\"", UiText{"say \"hi\" \\ \n\t"}},
      {"click 120 48", UiClick{120, 48}},
      {"click -5 32767", UiClick{-5, 32767}},
      {"drag 10 20 30 -40", UiDrag{10, 20, 30, -40}},
      {"wheel 500 300 -3", UiWheel{500, 300, -3}},
      {"wheel 1 2 273", UiWheel{1, 2, 273}},
      {"advance 0", UiAdvance{0}},
      {"advance 4294967295", UiAdvance{4294967295U}},
      {"resize 900 620", UiResize{900, 620}},
      {"dpi 144", UiDpi{144}},
      {"frame about-900x620.v2", UiFrame{"about-900x620.v2"}},
      {"  \tclick   1\t2  ", UiClick{1, 2}},
      {"frame maximized\r", UiFrame{"maximized"}},
      {"drop 300 200 /tmp/a.pdf", UiDrop{300, 200, {"/tmp/a.pdf"}}},
      {"drop 1 -2 /p/A.JPEG  /p/b.png", UiDrop{1, -2, {"/p/A.JPEG", "/p/b.png"}}},
      {"drag-text 5 6 \"两 words\"", UiDragText{5, 6, "两 words"}},
      {"wait-jobs 1", UiWaitJobs{1}},
      {"wait-jobs 600000", UiWaitJobs{600000}},
  };
  for (const GoodLine& c : cases) {
    const auto parsed = parse_ui_script(c.line);
    ASSERT_TRUE(parsed) << c.line << ": " << parsed.error();
    ASSERT_EQ(parsed->size(), 1U) << c.line;
    EXPECT_EQ(parsed->front(), c.command) << c.line;
  }
}

TEST(UiScript, RefusesBadLines) {
  const std::vector<std::string> cases = {
      "jump 1 2",
      "Click 1 2",
      "key",
      "key Hyper",
      "key AB",
      "key F0",
      "key F13",
      "key F01",
      "key A ctrl",
      "key A +ctrl+ctrl",
      "key A +ctrl +CTRL",
      "key A +",
      "key A +ctrl+",
      "key A +meta",
      "text hello",
      "text \"open",
      "text \"\"",
      "text \"a\" b",
      "text \"bad \\q escape\"",
      "text \"ends in \\",
      "text \"\xC3\"",
      "click 1",
      "click 1 2 3",
      "click 1 +2",
      "click 1.5 2",
      "click 32768 0",
      "click 0 -32769",
      "click 0x10 2",
      "drag 1 2 3",
      "drop 1 2",
      "drop 1 /a.png",
      "drop 1.5 2 /a.png",
      "drag-text 1 2",
      "drag-text 1 2 words",
      "drag-text 1 \"a\"",
      "wait-jobs",
      "wait-jobs 0",
      "wait-jobs 600001",
      "wait-jobs -5",
      "wait-jobs 5 6",
      "wait-jobs 2s",
      "wheel 1 2",
      "wheel 1 2 0",
      "wheel 1 2 274",
      "wheel 1 2 -274",
      "advance -1",
      "advance 4294967296",
      "advance",
      "resize 0 600",
      "resize 900 32768",
      "resize 900",
      "dpi 0",
      "dpi 65536",
      "frame",
      "frame ../escape",
      "frame .hidden",
      "frame a/b",
      "frame two words",
      "frame " + std::string(65, 'n'),
  };
  for (const std::string& line : cases) {
    const auto parsed = parse_ui_script(line);
    ASSERT_FALSE(parsed) << line;
    EXPECT_EQ(parsed.error(), "ui-script 第 1 行无效：" + line) << line;
  }
}

TEST(UiScript, SkipsBlankAndCommentLinesAndCountsThemInTheError) {
  const std::string script = "# about page at 900 × 620\n\n   \nresize 900 620\r\n\t# maximize next\nframe about\n";
  const auto parsed = parse_ui_script(script);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, (std::vector<UiCommand>{UiResize{900, 620}, UiFrame{"about"}}));

  const auto bad = parse_ui_script("# start\n\nclick 1 2\r\nclick one 2\r\nframe never\n");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "ui-script 第 4 行无效：click one 2") << "the first bad line, without its line break";
}

TEST(UiScript, ALastLineWithoutLineBreakCounts) {
  const auto parsed = parse_ui_script("advance 16\ndpi 120");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, (std::vector<UiCommand>{UiAdvance{16}, UiDpi{120}}));
  EXPECT_EQ(parse_ui_script("advance 16\ndpi x").error(), "ui-script 第 2 行无效：dpi x");
  EXPECT_EQ(parse_ui_script("")->size(), 0U);
}

TEST(UiScript, ErrorText) { EXPECT_EQ(ui_script_error(12, "click"), "ui-script 第 12 行无效：click"); }

}  // namespace
}  // namespace tavn::settings_window
