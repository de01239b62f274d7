// SPDX-License-Identifier: Apache-2.0
// The result view's own input: keys, both wheels, the two scroll bars and their thumbs, the
// selection, and where a new result starts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/window_system/accessible_props.h"
#include "platform/window_system/clipboard.h"
#include "translation_result_view_fixture.h"

namespace tavn {
namespace {

using testdata::TranslationResultViewTest;

// Drives the focused result view with keys, wheel turns and mouse presses and reads back the
// scroll offsets, drag state, selection, clipboard and frame counts it leaves. Most scroll tests
// write range and offsets straight into the window state with overflow(), so their numbers don't
// depend on fonts; the last test lays out real text instead, because there the layout itself must
// choose the start. Where the DPI matters it is set before overflow(), and each table row sets its
// offsets afresh, since the row before has moved them. Paint counts are read just before the step
// they judge.
constexpr std::uint32_t kKeyA = 'A';
// Windows gives letter keys the code of their capital ASCII letter, so the character serves as the
// virtual key.
constexpr std::uint32_t kKeyC = 'C';

// An Uyghur text with nowhere to break: one line longer than the view.
std::string long_uyghur_word() {
  std::string text;
  // Twelve copies of an eight-letter word joined without a space: 96 letters with no place for a
  // line break.
  for (int i = 0; i < 12; ++i) text += "ئۇيغۇرچە";
  return text;
}

TEST_F(TranslationResultViewTest, EachKeyScrollsItsAxisByALineAPageOrToAnEndWithinTheRange) {
  const auto h = static_cast<float>(client().height());
  // A page is the client height. Above 48 it is more than two lines of 24, so a page step can't
  // pass for a line step. The page rows also need a height of at most 600, or 600 - h would be
  // clamped at 0.
  ASSERT_GT(h, 48.0F);
  struct Case {
    const char* name;
    std::uint32_t key;
    float max_x, x, y;  // the vertical range is 1000
    float want_x, want_y;
  };
  // Home and End pick their axis by the sideways range: with max_x 500 End goes to x = 500 and
  // leaves y at 200, with max_x 0 it goes to y = 1000. Each row names both offsets, so movement on
  // the wrong axis fails too.
  const Case cases[] = {
      {"up a line", kVkUp, 500, 100, 200, 100, 176},
      {"down a line", kVkDown, 500, 100, 200, 100, 224},
      {"left a line", kVkLeft, 500, 100, 200, 76, 200},
      {"right a line", kVkRight, 500, 100, 200, 124, 200},
      {"up a page", kVkPageUp, 500, 100, 600, 100, 600 - h},
      {"down a page", kVkPageDown, 500, 100, 200, 100, 200 + h},
      {"home sideways while it can scroll sideways", kVkHome, 500, 100, 200, 0, 200},
      {"end sideways", kVkEnd, 500, 100, 200, 500, 200},
      {"home to the top without a sideways range", kVkHome, 0, 0, 200, 0, 0},
      {"end to the bottom", kVkEnd, 0, 0, 200, 0, 1000},
      {"up stops at the top", kVkUp, 500, 100, 10, 100, 0},
      {"down stops at the bottom", kVkDown, 500, 100, 990, 100, 1000},
      {"left stops at the left", kVkLeft, 500, 5, 200, 0, 200},
      {"page down stops at the bottom", kVkPageDown, 500, 100, 999, 100, 1000},
      {"another key scrolls nothing", 'B', 500, 100, 200, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    overflow(c.max_x, 1000, c.x, c.y);
    key(c.key);
    EXPECT_FLOAT_EQ(scroll_x(), c.want_x);
    EXPECT_FLOAT_EQ(scroll_y(), c.want_y);
  }
}

// 144 DPI is 1.5 times 96, so a line is 24 × 1.5 = 36 pixels on both axes: 200 becomes 236 and 100
// becomes 136.
TEST_F(TranslationResultViewTest, ALineIs24DipsAtTheWindowsDpi) {
  at_dpi(144);
  overflow(500, 1000, 100, 200);
  key(kVkDown);
  key(kVkRight);
  EXPECT_FLOAT_EQ(scroll_y(), 236.0F);
  EXPECT_FLOAT_EQ(scroll_x(), 136.0F);
}

TEST_F(TranslationResultViewTest, ScrollMessagesTakeTheCodeFromTheLowWordAndThePositionFromTheHighWord) {
  struct Case {
    std::uint32_t message;
    std::uintptr_t code;
    std::uintptr_t position;
    float want_x, want_y;
  };
  // Positions are clamped to the range, so 4000 ends at 1000. The bottom code sent to the
  // horizontal bar means its far end, 500. Code 8 must leave both offsets alone even though a
  // position of 77 comes with it.
  for (const Case c : {Case{kWmVScroll, kSbThumbTrack, 321, 100, 321}, Case{kWmHScroll, kSbThumbPosition, 42, 42, 200},
                       Case{kWmVScroll, kSbThumbTrack, 4000, 100, 1000}, Case{kWmHScroll, kSbBottom, 0, 500, 200},
                       Case{kWmVScroll, kSbTop, 0, 100, 0}, Case{kWmVScroll, 8, 77, 100, 200}}) {
    SCOPED_TRACE(c.code);
    overflow(500, 1000, 100, 200);
    (void)send_message(state_->result_view, c.message, c.code | (c.position << 16), 0);
    EXPECT_FLOAT_EQ(scroll_x(), c.want_x);
    EXPECT_FLOAT_EQ(scroll_y(), c.want_y);
  }
}

TEST_F(TranslationResultViewTest, TheDialogLetsItKeepArrowsAndCharacters) {
  // The answer joins two Win32 flags: 0x01 asks for the arrow keys and 0x80 for characters.
  // Without them a dialog would use the arrows to move the focus.
  EXPECT_EQ(send_message(state_->result_view, kWmGetDlgCode, 0, 0), 0x81);
}

TEST_F(TranslationResultViewTest, ControlASelectsAllOfAShownTextAndNothingOfAnEmptyView) {
  key(kKeyA, {kVkControl});
  EXPECT_FALSE(state_->result_all_selected);
  show("早上好");
  // The letter without Control must not select, so the selection below can only come from the
  // combination.
  key(kKeyA);
  EXPECT_FALSE(state_->result_all_selected);
  key(kKeyA, {kVkControl});
  EXPECT_TRUE(state_->result_all_selected);
}

TEST_F(TranslationResultViewTest, ControlCCopiesOnlyACurrentResult) {
  // Returns no value when the clipboard can't be opened, which never equals an expected text, so
  // such a failure shows up in the comparison. It closes the clipboard again so that the next copy
  // can open it.
  const auto clipboard = [this] {
    if (!open_clipboard(app_window_)) return std::optional<std::u16string>();
    std::optional<std::u16string> text = clipboard_text();
    (void)close_clipboard();
    return text;
  };
  ASSERT_TRUE(open_clipboard(app_window_));
  // A known text goes in first, so that "nothing was copied" can be told from "an empty text was
  // copied".
  ASSERT_TRUE(empty_clipboard() && set_clipboard_text(u"before"));
  ASSERT_TRUE(close_clipboard());
  // Without a result the copy command would take the input: the view copies nothing then.
  set_window_text_utf8(state_->input, "the input");
  show("shown but not current");
  key(kKeyC, {kVkControl});
  EXPECT_EQ(clipboard(), std::optional<std::u16string>(u"before"));
  // The stored result differs from the text on show, so the last check also proves that the copy
  // is taken from the result and not from the window's text.
  state_->result = "早上好";
  key(kKeyC);
  EXPECT_EQ(clipboard(), std::optional<std::u16string>(u"before"));
  key(kKeyC, {kVkControl});
  EXPECT_EQ(clipboard(), std::optional<std::u16string>(u"早上好"));
}

TEST_F(TranslationResultViewTest, TheWheelMoves48DipsANotchOnTheAxisItChooses) {
  struct Case {
    const char* name;
    std::uint32_t dpi;
    float max_x, max_y, x, y;
    std::int32_t delta;
    bool sideways, shift;
    float want_x, want_y;
  };
  // A notch is a delta of 120 and moves 48 DIPs, in proportion: -60 gives 24, and at 144 DPI a
  // notch gives 72, so 200 becomes 272. The signs differ by wheel: a negative delta on the plain
  // wheel raises the offset, while on the horizontal wheel a positive one does.
  const Case cases[] = {
      {"a notch towards the user scrolls down", 96, 500, 1000, 100, 200, -120, false, false, 100, 248},
      {"away scrolls up", 96, 500, 1000, 100, 200, 120, false, false, 100, 152},
      {"half a notch", 96, 500, 1000, 100, 200, -60, false, false, 100, 224},
      {"at 144 dpi", 144, 500, 1000, 100, 200, -120, false, false, 100, 272},
      {"shift scrolls sideways", 96, 500, 1000, 100, 200, -120, false, true, 148, 200},
      {"only sideways overflow takes the plain wheel", 96, 500, 0, 100, 0, -120, false, false, 148, 0},
      {"both ranges keep the plain wheel vertical", 96, 500, 1000, 100, 0, -120, false, false, 100, 48},
      {"the horizontal wheel adds", 96, 500, 1000, 100, 200, 120, true, false, 148, 200},
      {"and goes left the other way", 96, 500, 1000, 100, 200, -120, true, false, 52, 200},
      {"clamped at the top", 96, 500, 1000, 100, 20, 120, false, false, 100, 0},
      {"clamped at the bottom", 96, 500, 1000, 100, 990, -120, false, false, 100, 1000},
      {"clamped at the right", 96, 500, 1000, 480, 200, 120, true, false, 500, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The layout is redone only when the DPI changes, and before overflow() sets the row's range
    // and offsets.
    if (state_->dpi != c.dpi) at_dpi(c.dpi);
    overflow(c.max_x, c.max_y, c.x, c.y);
    // Both branches name the list type because a bare braced list can't be an operand of the
    // conditional operator.
    turn(c.delta, c.sideways, c.shift ? std::initializer_list<std::uint32_t>{kVkShift} : std::initializer_list<std::uint32_t>{});
    EXPECT_FLOAT_EQ(scroll_x(), c.want_x);
    EXPECT_FLOAT_EQ(scroll_y(), c.want_y);
  }
}

TEST_F(TranslationResultViewTest, BarsShowForARangeAboveHalfAPixelAndAPairShortensBothTracks) {
  const auto w = static_cast<float>(client().width());
  const auto h = static_cast<float>(client().height());
  struct Case {
    const char* name;
    float max_x, max_y;
    bool vertical, horizontal;
  };
  const Case cases[] = {
      {"none", 0, 0, false, false},
      {"half a pixel is no range", 0.5F, 0.5F, false, false},
      {"vertical alone", 0, 300, true, false},
      {"horizontal alone", 300, 0, false, true},
      {"both", 300, 300, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    overflow(c.max_x, c.max_y);
    const PaneScrollbars bars = result_view_scrollbars(*state_);
    ASSERT_EQ(bars.vertical.has_value(), c.vertical);
    ASSERT_EQ(bars.horizontal.has_value(), c.horizontal);
    // Inset 6, thickness 4, edge gap 3 at 96 dpi; a pair gives up 7 each.
    const float corner = c.vertical && c.horizontal ? 7.0F : 0.0F;
    if (bars.vertical) {
      // The span reads start, cross position, thickness, length. The bar lies 3 + 4 = 7 from the
      // edge, and its length is the height less an inset of 6 at both ends, less the corner when
      // the other bar shows.
      EXPECT_EQ(bars.vertical->track, (ScrollSpan{6, w - 7, 4, h - 12 - corner}));
    }
    if (bars.horizontal) {
      EXPECT_EQ(bars.horizontal->track, (ScrollSpan{6, h - 7, 4, w - 12 - corner}));
    }
  }
}

TEST_F(TranslationResultViewTest, APressTakesABarOnlyWithinFourDipsOfItsTrackUnrounded) {
  // At 108 dpi the slop is 4.5: rounded it would be 5 and take the pixel at the left as well.
  at_dpi(108);
  overflow(0, 5000, 0, 0);
  const std::int32_t w = client().width();
  const std::int32_t h = client().height();
  // Edge gap round(3.375) = 3, thickness round(4.5) = 5: the track from w - 8, the slop to w - 12.5.
  struct Case {
    std::int32_t x;
    bool hit;
  };
  for (const Case c : {Case{w - 13, false}, Case{w - 12, true}, Case{w - 8, true}, Case{w - 1, true}}) {
    SCOPED_TRACE(c.x);
    // A hit in the round before has scrolled the view, so the offset must go back to 0 before it
    // can tell a hit from a miss.
    overflow(0, 5000, 0, 0);
    // Half way down lies clear of the short thumb at the top, so a press that takes the bar jumps
    // the thumb there and the offset rises above 0. With the limit at w - 12.5, x = w - 12 hits
    // and w - 13 misses.
    press_at(c.x, h / 2);
    release();
    EXPECT_EQ(scroll_y() > 0.0F, c.hit);
  }
}

TEST_F(TranslationResultViewTest, TheThumbIsNeverShorterThanRound20Dips) {
  // round(20 × 1.125) = 22.5 halved away from zero.
  at_dpi(108);
  // So large a range would shrink a proportional thumb to almost nothing, which leaves the minimum
  // length to decide.
  overflow(0, 1e6F);
  const PaneScrollbars bars = result_view_scrollbars(*state_);
  ASSERT_TRUE(bars.vertical);
  EXPECT_FLOAT_EQ(bars.vertical->thumb.length, 23.0F);
}

TEST_F(TranslationResultViewTest, AThumbFollowsThePointerFromWhereItWasTakenUntilTheButtonComesUp) {
  overflow(0, 1000, 0, 0);
  const std::int32_t w = client().width();
  const PaneScrollbar bar = *result_view_scrollbars(*state_).vertical;
  // The thumb can move only by the track's length less its own, and that distance stands for the
  // whole range of 1000.
  const float travel = bar.track.length - bar.thumb.length;
  // On the thumb, 5 pixels into it: the press keeps it where it is.
  press_at(w - 5, 11);
  EXPECT_EQ(state_->result_drag_axis, kDraggingVerticalThumb);
  EXPECT_FLOAT_EQ(state_->result_drag_grab, 5.0F);
  EXPECT_FLOAT_EQ(scroll_y(), 0.0F);
  EXPECT_EQ(get_capture(), std::optional<WindowHandle>(state_->result_view));
  drag_to(w - 40, 41);
  // The thumb's start is the pointer less the grab, 41 - 5 = 36, which is 30 past the track's
  // start at 6. The pointer is now 40 pixels in from the right edge, off the bar, and the drag
  // still goes on.
  EXPECT_FLOAT_EQ(scroll_y(), 30.0F / travel * 1000.0F);
  // This point is far below the view: the capture still brings the move to it, and the offset
  // stops at the end of the range.
  drag_to(w - 5, 10000);
  EXPECT_FLOAT_EQ(scroll_y(), 1000.0F);
  release();
  EXPECT_EQ(get_capture(), std::nullopt);
  EXPECT_EQ(state_->result_drag_axis, kDraggingNoThumb);
  // Back over the spot where the thumb was first taken, now with the button up: the offset must
  // stay.
  drag_to(w - 5, 11);
  EXPECT_FLOAT_EQ(scroll_y(), 1000.0F);
}

TEST_F(TranslationResultViewTest, APressOnTheTrackAwayFromTheThumbCentresTheThumbUnderThePointer) {
  overflow(1000, 0, 0, 0);
  const std::int32_t h = client().height();
  const PaneScrollbar bar = *result_view_scrollbars(*state_).horizontal;
  // The thumb rests at the track's start, so the middle is off it as long as the thumb is shorter
  // than half the track. The position is cut to a whole pixel, and the check below compares with
  // that pixel.
  const std::int32_t x = static_cast<std::int32_t>(bar.track.start + bar.track.length / 2);
  press_at(x, h - 5);
  EXPECT_EQ(state_->result_drag_axis, kDraggingHorizontalThumb);
  // Holding the thumb by its middle is what centres it, and a drag that follows goes on from there
  // without a jump.
  EXPECT_FLOAT_EQ(state_->result_drag_grab, bar.thumb.length / 2);
  const PaneScrollbar moved = *result_view_scrollbars(*state_).horizontal;
  EXPECT_NEAR(moved.thumb.start + moved.thumb.length / 2, static_cast<float>(x), 1e-3);
  release();
}

TEST_F(TranslationResultViewTest, LosingTheCaptureEndsTheDrag) {
  overflow(0, 1000, 0, 0);
  const std::int32_t w = client().width();
  press_at(w - 5, 11);
  ASSERT_EQ(state_->result_drag_axis, kDraggingVerticalThumb);
  // Read after the press, so that only the loss of the capture can account for a new frame.
  const std::uint64_t before = paints();
  (void)set_capture(app_window_);
  pump();
  EXPECT_EQ(state_->result_drag_axis, kDraggingNoThumb);
  EXPECT_FLOAT_EQ(state_->result_drag_grab, 0.0F);
  EXPECT_GT(paints(), before);  // the thumb is drawn as no longer held
  (void)release_capture();
  (void)send_message(state_->result_view, kWmMouseMove, 0, make_point_lparam(w - 5, 200));
  // With the drag still alive, a pointer at 200 would have put the thumb's start at 195 and
  // scrolled the view.
  EXPECT_FLOAT_EQ(scroll_y(), 0.0F);
}

TEST_F(TranslationResultViewTest, AClickOffTheBarsClearsTheSelectionAndRepaintsOnlyWhenThereWasOne) {
  show("早上好");
  const WindowRect c = client();
  press_at(c.width() / 2, c.height() / 2);
  release();
  std::uint64_t before = paints();
  // press_at() first moves the clock past the double-click time; otherwise this second click on
  // the same point would select the text.
  press_at(c.width() / 2, c.height() / 2);
  release();
  EXPECT_EQ(paints(), before);
  key(kKeyA, {kVkControl});
  ASSERT_TRUE(state_->result_all_selected);
  // Counted again after Control+A, so that the one frame expected below belongs to the click
  // alone.
  before = paints();
  press_at(c.width() / 2, c.height() / 2);
  release();
  EXPECT_FALSE(state_->result_all_selected);
  EXPECT_EQ(paints(), before + 1);
}

TEST_F(TranslationResultViewTest, ADoubleClickSelectsAllOfAShownTextOnly) {
  const WindowRect c = client();
  const auto double_click = [&] {
    press_at(c.width() / 2, c.height() / 2);
    release();
    // The second press skips press_at(), so the clock stands still and the two presses fall within
    // the double-click time.
    mouse_down(MouseButton::Left);
    mouse_up(MouseButton::Left);
    pump();
  };
  double_click();
  EXPECT_FALSE(state_->result_all_selected);
  show("早上好");
  double_click();
  EXPECT_TRUE(state_->result_all_selected);
}

TEST_F(TranslationResultViewTest, APressFocusesTheViewAndFocusChangesRepaintIt) {
  (void)set_focus(state_->input);
  pump();
  std::uint64_t before = paints();
  // The view must have painted at least once, or the comparisons of frame counts below would start
  // from nothing.
  EXPECT_GT(before, 0U);
  press_at(client().width() / 2, client().height() / 2);
  release();
  EXPECT_EQ(get_focus(), std::optional<WindowHandle>(state_->result_view));
  EXPECT_GT(paints(), before);
  before = paints();
  (void)set_focus(state_->input);
  pump();
  EXPECT_GT(paints(), before);
}

TEST_F(TranslationResultViewTest, ANewTextStartsAtTheTopLeftUnselectedAndNamesTheView) {
  show("早上好");
  // Both offsets are moved off zero and the text is selected, so each reset checked below has
  // something to undo.
  overflow(500, 1000, 100, 200);
  key(kKeyA, {kVkControl});
  show("晚上好");
  EXPECT_FLOAT_EQ(scroll_x(), 0.0F);
  EXPECT_FLOAT_EQ(scroll_y(), 0.0F);
  EXPECT_FALSE(state_->result_all_selected);
  EXPECT_EQ(window_text(state_->result_view), "晚上好");
  const AccProps props = hwnd_props(state_->result_view, kObjidClient, kChildidSelf);
  const auto name = props.find(kPropidAccName);
  // The iterator is read only after this check, as reading the end iterator is undefined.
  ASSERT_NE(name, props.end());
  EXPECT_EQ(std::get<std::string>(name->second), "晚上好");
}

TEST_F(TranslationResultViewTest, ARightToLeftResultStartsAtItsRightEndButNeverAVerticalOne) {
  state_->target_choice = 3;  // English: laid out in lines
  show(long_uyghur_word());
  ASSERT_FALSE(state_->result_layout->vertical);
  ASSERT_GT(state_->result_scroll_max_x, 0.0F);
  // The range comes from the real layout here, and the assertion above rules out a range of zero,
  // where both ends would be the same.
  EXPECT_FLOAT_EQ(scroll_x(), state_->result_scroll_max_x);
  // A left-to-right result of the same overflow starts at the left.
  show(std::string(200, 'w'));
  ASSERT_GT(state_->result_scroll_max_x, 0.0F);
  EXPECT_FLOAT_EQ(scroll_x(), 0.0F);
  // Traditional Mongolian columns run from the left, whatever the text's direction.
  state_->target_choice = 1;
  show(long_uyghur_word() + "\n" + long_uyghur_word() + "\n" + long_uyghur_word());
  ASSERT_TRUE(state_->result_layout->vertical);
  EXPECT_FLOAT_EQ(scroll_x(), 0.0F);
  // Forty short lines become forty columns, enough to overflow sideways. The range is asserted, so
  // an offset of 0 shows a true start at the left and not merely a lack of room to scroll.
  std::string columns;
  for (int i = 0; i < 40; ++i) columns += "ᠮᠣᠩᠭᠣᠯ\n";
  show(columns);
  ASSERT_TRUE(state_->result_layout->vertical);
  ASSERT_GT(state_->result_scroll_max_x, 0.0F);
  EXPECT_FLOAT_EQ(scroll_x(), 0.0F);
}

}  // namespace
}  // namespace tavn
