// SPDX-License-Identifier: Apache-2.0
// The result pane's keys, clicks and wheels through its procedure, with real input where the
// modifier keys count.
#include <gtest/gtest.h>

#include <string>

#include "batch_panes_fixture.h"
#include "platform/window_system/clipboard.h"
#include "ui/batch_ocr/result_pane_scrolling.h"

namespace tavn {
namespace {

// Drives the result pane's window procedure and checks the scroll position, selection, drag,
// focus, capture and clipboard that result. Input arrives in two ways: to_pane hands the pane one
// message at once, while simulated keys and wheel turns wait in the queue until pump() handles
// them. The second way is needed where Ctrl or Shift matters, because their state belongs to the
// moment of the input. Tests start on the text tab with room to scroll both ways, and queued keys
// reach the pane only once it has the focus.
class ResultPane : public testdata::BatchPanesTest {
 protected:
  // The base runs first so that its own setup cannot overwrite these values. The bounds are
  // entered by hand because scrolling is held within them, and with bounds of zero no key would
  // move anything.
  void SetUp() override {
    BatchPanesTest::SetUp();
    window_.result_tab = kBatchResultTextTab;
    window_.result_text = "识别 text";
    window_.result_scroll_max = {500, 1000};
  }
  static void pump() { (void)process_queued_messages(); }
  // The pane's middle on the screen: the host and the list start at the screen's origin.
  static WindowPoint over_pane() { return {600, 150}; }

  // A clipboard that is busy or has no text gives a marker instead of an empty string, so a failed
  // comparison tells which it was.
  static std::u16string clipboard() {
    if (!open_clipboard(WindowHandle{})) return u"<busy>";
    const std::optional<std::u16string> text = clipboard_text();
    (void)close_clipboard();
    return text.value_or(u"<none>");
  }
  // Returns nothing because the ASSERT macros can only be used in a void function.
  void put_on_clipboard(std::u16string text) const {
    ASSERT_TRUE(open_clipboard(window_.hwnd));
    ASSERT_TRUE(empty_clipboard());
    ASSERT_TRUE(set_clipboard_text(std::move(text)));
    (void)close_clipboard();
  }
};

// A line is 24 DIPs and a page 240, on both axes limited to 0 and the bound: page down from 900
// would reach 1140 and stops at 1000.
TEST_F(ResultPane, TheScrollKeysMoveByLinesAndPagesWithinTheBounds) {
  struct Case {
    const char* name;
    ScrollPair from;
    std::uint32_t key;
    ScrollPair to;
  };
  const Case cases[] = {
      {"page down", {0, 0}, kVkPageDown, {0, 240}},
      {"page up stops at the top", {0, 100}, kVkPageUp, {0, 0}},
      {"down", {0, 0}, kVkDown, {0, 24}},
      {"up", {0, 50}, kVkUp, {0, 26}},
      {"right", {0, 0}, kVkRight, {24, 0}},
      {"left stops at the left", {10, 0}, kVkLeft, {0, 0}},
      {"end goes to both ends", {3, 4}, kVkEnd, {500, 1000}},
      {"home goes to both starts", {300, 400}, kVkHome, {0, 0}},
      {"page down stops at the bottom", {0, 900}, kVkPageDown, {0, 1000}},
      {"another key scrolls nothing", {5, 6}, std::uint32_t{'X'}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.result_scroll = c.from;
    EXPECT_EQ(to_pane(kWmKeyDown, c.key), 0);
    EXPECT_EQ(window_.result_scroll, c.to);
  }
}

// At 144 DPI the steps grow by half: a line of 24 becomes 36 pixels and a page of 240 becomes 360.
TEST_F(ResultPane, KeysScrollByTheWindowsScale) {
  window_.dpi = 144;
  (void)to_pane(kWmKeyDown, kVkPageDown);
  (void)to_pane(kWmKeyDown, kVkRight);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{36, 360}));
}

// The keys go through the queue with the focus on the pane, so it is the tab that makes them do
// nothing. The selection is a flag of the window and can be set while the preview is showing.
TEST_F(ResultPane, ThePreviewTabIgnoresKeysButADoubleClickSelectsAllForTheTextTab) {
  window_.result_tab = kBatchPreviewTab;
  (void)set_focus(pane_);
  key_down(kVkControl);
  press_key('A');
  key_up(kVkControl);
  press_key(kVkPageDown);
  pump();
  EXPECT_FALSE(window_.select_all);
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 0}));

  (void)to_pane(kWmLButtonDblClk, 0, point(10, 10));
  EXPECT_TRUE(window_.select_all);
}

TEST_F(ResultPane, CtrlAIsReadWithTheCtrlKeyAsItWasWhenTheKeyCame) {
  (void)set_focus(pane_);
  key_down(kVkControl);
  press_key('A');
  key_up(kVkControl);  // up before the message is handled: it still counts as down
  pump();
  EXPECT_TRUE(window_.select_all);

  // Cleared first, as the flag left by Ctrl+A would hide what the plain key does.
  window_.select_all = false;
  press_key('A');
  pump();
  EXPECT_FALSE(window_.select_all) << "A alone selects nothing";
}

TEST_F(ResultPane, CtrlCPutsTheResultTextOnTheClipboard) {
  // A known text is put there first, so that an unchanged clipboard can be told from a copy.
  put_on_clipboard(u"before");
  (void)set_focus(pane_);
  press_key('C');
  pump();
  EXPECT_EQ(clipboard(), u"before") << "C alone copies nothing";
  key_down(kVkControl);
  press_key('C');
  key_up(kVkControl);
  pump();
  EXPECT_EQ(clipboard(), u"识别 text");
}

TEST_F(ResultPane, CtrlCWithTheClipboardHeldElsewhereFailsQuietly) {
  put_on_clipboard(u"before");
  ASSERT_TRUE(open_clipboard(WindowHandle{}));  // this thread holds it without the pane
  (void)set_focus(pane_);
  key_down(kVkControl);
  press_key('C');
  key_up(kVkControl);
  // The key is handled while the clipboard is still held. It is closed only afterwards, because
  // the check has to open it itself.
  pump();
  (void)close_clipboard();
  EXPECT_EQ(clipboard(), u"before");
}

TEST_F(ResultPane, TheWheelScrollsDownAndShiftOrATooWideTextScrollsSideways) {
  // The pointer is put over the pane first so that the wheel turns are meant for it.
  move_mouse(over_pane());
  wheel(-120);
  pump();
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 48})) << "a notch is 48 DIPs";

  key_down(kVkShift);
  wheel(-120);
  // Shift is up again before the message is handled, yet the turn still goes sideways.
  key_up(kVkShift);
  pump();
  EXPECT_EQ(window_.result_scroll, (ScrollPair{48, 48}));

  horizontal_wheel(120);
  pump();
  EXPECT_EQ(window_.result_scroll, (ScrollPair{96, 48}));

  window_.result_scroll_max = {500, 0};  // too wide only
  window_.result_scroll = {0, 0};
  // With no room downwards a plain wheel moves sideways: two notches give 2 × 48 = 96.
  wheel(-240);
  pump();
  EXPECT_EQ(window_.result_scroll, (ScrollPair{96, 0}));
  wheel(480);
  pump();
  EXPECT_EQ(window_.result_scroll, (ScrollPair{0, 0})) << "stops at the left";
}

TEST_F(ResultPane, APressOnABarDragsItAndOneElsewhereClearsTheSelection) {
  // 400 × 300 at 96 DPI: the vertical track from y 6, 4 wide at x 393.
  const PaneScrollbars bars = result_scrollbar_metrics(window_);
  ASSERT_TRUE(bars.vertical);
  ASSERT_FLOAT_EQ(bars.vertical->track.start, 6);
  ASSERT_FLOAT_EQ(bars.vertical->track.cross, 393);
  // Set beforehand to show that a press on a bar keeps the selection, while the later press on the
  // text clears it.
  window_.select_all = true;
  (void)to_pane(kWmLButtonDown, 0, point(395, 3));  // 3 above the track: within 4 of it
  EXPECT_EQ(window_.result_drag, kDraggingVerticalThumb);
  EXPECT_FLOAT_EQ(window_.result_drag_grab, bars.vertical->thumb.length / 2) << "not on the thumb: its middle";
  EXPECT_EQ(get_capture(), pane_);
  EXPECT_EQ(get_focus(), pane_);
  EXPECT_TRUE(window_.select_all);

  (void)to_pane(kWmMouseMove, 0, point(395, 300));
  EXPECT_FLOAT_EQ(window_.result_scroll.y, 1000) << "the drag follows the pointer";
  (void)to_pane(kWmLButtonUp, 0, point(395, 300));
  EXPECT_EQ(window_.result_drag, kDraggingNoThumb) << "ended with the capture";
  EXPECT_EQ(get_capture(), std::nullopt);

  (void)to_pane(kWmLButtonDown, 0, point(100, 100));
  EXPECT_EQ(window_.result_drag, kDraggingNoThumb);
  EXPECT_FALSE(window_.select_all);
}

// The point lies on the vertical bar's track on the text tab, and the bounds still allow a bar, so
// it is the preview tab that prevents a drag.
TEST_F(ResultPane, InThePreviewTabAPressOnlyTakesTheFocus) {
  window_.result_tab = kBatchPreviewTab;
  window_.select_all = true;
  (void)to_pane(kWmLButtonDown, 0, point(395, 100));
  EXPECT_EQ(get_focus(), pane_);
  EXPECT_EQ(window_.result_drag, kDraggingNoThumb);
  EXPECT_TRUE(window_.select_all);
}

}  // namespace
}  // namespace tavn
