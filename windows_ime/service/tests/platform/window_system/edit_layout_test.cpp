// SPDX-License-Identifier: Apache-2.0
// The edit's scrolling messages, its line height from the font and its right-aligned lines.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace tavn {
namespace {

using testdata::caret_now;
using testdata::EditFixture;
using testdata::first_line_shown;
using testdata::kEditCharWidth;
using testdata::select_range;

using EditLayout = EditFixture;

constexpr char16_t kSixLines[] = u"1\r\n2\r\n3\r\n4\r\n5\r\n6";

TEST_F(EditLayout, LineScrollMovesTheFirstLineButNeverPastTheLastLine) {
  struct Case {
    std::size_t from;
    std::int32_t lines;
    std::intptr_t first;
  };
  const Case cases[] = {
      {0, 2, 2}, {0, 5, 5}, {0, 10, 5},  // the last line at most at the top
      {3, -2, 1}, {0, -1, 0}, {4, -100, 0}, {2, 0, 2},
  };
  // Three lines of twenty pixels are shown; without ES_AUTOVSCROLL the caret does not pull back.
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 100, 60});
  (void)give_font(edit);
  ASSERT_TRUE(set_edit_text(edit, kSixLines));
  for (const Case& c : cases) {
    (void)send_message(edit, kEmLineScroll, 0, -first_line_shown(edit));
    ASSERT_EQ(send_message(edit, kEmLineScroll, 0, static_cast<std::intptr_t>(c.from)), 1);
    EXPECT_EQ(send_message(edit, kEmLineScroll, 0, c.lines), 1) << c.from << " " << c.lines;
    EXPECT_EQ(first_line_shown(edit), c.first) << c.from << " " << c.lines;
  }

  // The caret stays on its line and moves with the text.
  (void)send_message(edit, kEmLineScroll, 0, -10);
  (void)set_focus(edit);
  select_range(edit, 0, 0);
  (void)send_message(edit, kEmLineScroll, 0, 2);
  EXPECT_EQ(caret_now(), (WindowRect{0, -40, 1, -20}));

  // A single-line edit scrolls no lines and says so.
  const WindowHandle line = make_edit(kEsAutoHscroll, {0, 100, 50, 20});
  ASSERT_TRUE(set_edit_text(line, u"0123456789"));
  EXPECT_EQ(send_message(line, kEmLineScroll, 0, 3), 0);
  EXPECT_EQ(first_line_shown(line), 0);
}

TEST_F(EditLayout, ScrollCommandsMoveByALineOrAPageAndAnswerWhatWasAsked) {
  struct Case {
    std::uintptr_t command;
    std::size_t from;
    std::intptr_t answer;
    std::intptr_t first;
  };
  const Case cases[] = {
      {kSbLineDown, 0, 0x10001, 1},
      {kSbLineUp, 2, 0x1FFFF, 1},
      {kSbPageDown, 0, 0x10003, 3},
      {kSbPageDown, 4, 0x10003, 5},  // asked three, moved one
      {kSbPageUp, 4, 0x1FFFD, 1},
      {kSbLineUp, 0, 0x1FFFF, 0},
      {7, 2, 0, 2},  // no such command
  };
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 100, 60});
  (void)give_font(edit);
  ASSERT_TRUE(set_edit_text(edit, kSixLines));
  for (const Case& c : cases) {
    (void)send_message(edit, kEmLineScroll, 0, static_cast<std::intptr_t>(c.from) - first_line_shown(edit));
    EXPECT_EQ(send_message(edit, kEmScroll, c.command, 0), c.answer) << c.command << " from " << c.from;
    EXPECT_EQ(first_line_shown(edit), c.first) << c.command << " from " << c.from;
  }
  const WindowHandle line = make_edit(0, {0, 100, 50, 20});
  EXPECT_EQ(send_message(line, kEmScroll, kSbLineDown, 0), 0);
}

TEST_F(EditLayout, ScrollCaretBringsTheCaretIntoViewOfAnEditThatDoesNotScrollByItself) {
  const WindowHandle edit = make_edit(kEsMultiline, {0, 0, 100, 60});
  (void)give_font(edit);
  ASSERT_TRUE(set_edit_text(edit, kSixLines));
  (void)set_focus(edit);
  select_range(edit, 16, 16);  // line 5
  EXPECT_EQ(first_line_shown(edit), 0);
  EXPECT_EQ(send_message(edit, kEmScrollCaret, 0, 0), 1);
  EXPECT_EQ(first_line_shown(edit), 3);
  EXPECT_EQ(caret_now(), (WindowRect{10, 40, 11, 60}));
  select_range(edit, 0, 0);
  (void)send_message(edit, kEmScrollCaret, 0, 0);
  EXPECT_EQ(first_line_shown(edit), 0);
}

TEST_F(EditLayout, LinesAreAsFarApartAsTheFontsHeightAndLeading) {
  struct Case {
    std::int32_t height;
    std::int32_t leading;
    std::int32_t line_height;
    std::intptr_t first_with_caret_on_line_3;  // 60 pixels shown
    std::uint32_t clicked_at_y_45;             // the position a click there gives
  };
  const Case cases[] = {
      {20, 0, 20, 1, 6},  // three lines shown; y 45 is line 2
      {20, 4, 24, 2, 3},  // two shown; y 45 is line 1
      {16, 14, 30, 2, 3},
      {0, 0, 1, 0, 9},  // never less than a pixel: y 45 lies past the last line
  };
  for (const Case& c : cases) {
    const WindowHandle edit = make_edit(kEsMultiline | kEsAutoVscroll, {0, 0, 100, 60});
    (void)give_font(edit, c.height, c.leading);
    ASSERT_TRUE(set_edit_text(edit, u"a\r\nb\r\nc\r\nd"));
    (void)set_focus(edit);
    select_range(edit, 9, 9);
    EXPECT_EQ(first_line_shown(edit), c.first_with_caret_on_line_3) << c.height << "+" << c.leading;
    EXPECT_EQ(caret_now().height(), c.line_height) << c.height << "+" << c.leading;
    (void)send_message(edit, kEmLineScroll, 0, -10);
    (void)send_message(edit, kWmLButtonDown, 0, make_point_lparam(2, 45));
    std::uint32_t start = 0;
    (void)send_message(edit, kEmGetSel, reinterpret_cast<std::uintptr_t>(&start), 0);
    EXPECT_EQ(start, c.clicked_at_y_45) << c.height << "+" << c.leading;
    (void)destroy_window(edit);
  }
}

TEST_F(EditLayout, RightAlignedAndRightToLeftLinesPlaceTheCaretAndHitsFromTheRightEdge) {
  struct Case {
    std::uint32_t ex_style;
    std::int32_t caret_x[4];  // at positions 0 to 3 of "abc"
    std::uint32_t hit_at_x_82;
  };
  const Case cases[] = {
      {0, {0, 10, 20, 30}, 3},
      {kWsExRight, {70, 80, 90, 99}, 1},  // the caret at the edge stays inside
      {kWsExRtlReading, {99, 90, 80, 70}, 2},
      {kWsExRight | kWsExRtlReading, {99, 90, 80, 70}, 2},
  };
  for (const bool multiline : {false, true}) {
    const WindowHandle edit = make_edit(multiline ? kEsMultiline : 0, {0, 0, 100, 20});
    (void)give_font(edit);
    ASSERT_TRUE(set_edit_text(edit, u"abc"));
    (void)set_focus(edit);
    for (const Case& c : cases) {
      // A changed style counts from the next placement on.
      (void)set_window_long(edit, WindowLong::ExStyle, c.ex_style);
      for (std::int32_t at = 0; at <= 3; ++at) {
        select_range(edit, at, at);
        EXPECT_EQ(caret_now().left, c.caret_x[at]) << c.ex_style << " at " << at << " multi " << multiline;
      }
      (void)send_message(edit, kWmLButtonDown, 0, make_point_lparam(82, 5));
      std::uint32_t start = 0;
      (void)send_message(edit, kEmGetSel, reinterpret_cast<std::uintptr_t>(&start), 0);
      EXPECT_EQ(start, c.hit_at_x_82) << c.ex_style << " multi " << multiline;
    }
    (void)destroy_window(edit);
  }
  static_assert(kEditCharWidth == 10);
}

}  // namespace
}  // namespace tavn
