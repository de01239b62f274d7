// SPDX-License-Identifier: Apache-2.0
// Opening and closing the emoji window: which tab it opens on, who hears of its end, where it
// stands, and the requests that must not show it.
#include <gtest/gtest.h>

#include "emoji/emoji_recent.h"
#include "emoji_window_fixture.h"

namespace tavn {
namespace {

using testdata::CaptureResult;
using testdata::EmojiWindowTest;
using testdata::kEmojiWorkArea;

constexpr const char* kSmile = "\U0001F642";

// Adds nothing to the fixture; it gives these tests a suite name of their own. Each test still
// starts with a new event hub, an empty data folder and no window made yet.
class EmojiWindowOpen : public EmojiWindowTest {};

TEST_F(EmojiWindowOpen, WithoutRecentsTheFirstDrawableGroupShowsAndWithThemTheRecentTab) {
  open();
  ASSERT_TRUE(window().visible);
  EXPECT_EQ(view().tab.kind, EmojiTabKind::Group);
  ASSERT_FALSE(view().groups.empty());
  // The groups listed are those the fonts can draw, so the first one listed is the expected tab.
  EXPECT_EQ(view().tab.group, view().groups.front());
  EXPECT_EQ(view().tab.group, 0U);  // smileys, with Debian's colour emoji
  EXPECT_TRUE(is_window_visible(window().window));
  EXPECT_TRUE(is_window_visible(window().frame));
  // The box has the focus from the start, so typing searches without a click.
  EXPECT_EQ(get_focus(), window().search_box);
  EXPECT_EQ(window_text(window().window), catalog_text(UiLanguage::Zh, "item.key.emoji"));
  // Closes the window before the second opening, because a request that comes while it is open
  // would cancel both captures.
  key(kVkEscape);
  EXPECT_EQ(results().size(), 1U);

  // Written while the window is closed, since the recents are read at the next opening. The first
  // entry of the file is expected as the first cell.
  ASSERT_TRUE(write_emoji_recents(recents_file(), EmojiRecents{kSmile, "(^_^)"}));
  open(kCapture + 1);
  EXPECT_EQ(view().tab.kind, EmojiTabKind::Recent);
  EXPECT_EQ(view().items.front(), kSmile);
}

TEST_F(EmojiWindowOpen, IncognitoReadsNoRecents) {
  // A readable file is in place, so the empty list below comes from the incognito setting.
  ASSERT_TRUE(write_emoji_recents(recents_file(), EmojiRecents{kSmile}));
  Settings s = settings();
  s.incognito = true;
  set_settings(s);
  open();
  EXPECT_TRUE(view().recents.empty());
  EXPECT_NE(view().tab.kind, EmojiTabKind::Recent);
}

TEST_F(EmojiWindowOpen, ASearchThenAClearedBoxGoesBackToTheTabsCellsWithTheFirstSelected) {
  open();
  // Copies, because the search replaces the view's own list.
  const std::vector<std::string> before = view().items;
  const EmojiTab tab = view().tab;
  key(kVkDown);
  // The selection has to leave cell 0 first; otherwise the 0 at the end would not show that
  // clearing the box resets it.
  ASSERT_NE(view().selected, 0U);
  type(u"smile");
  EXPECT_EQ(view().query, "smile");
  EXPECT_NE(view().items, before);
  EXPECT_FALSE(view().items.empty());
  type(u"");
  EXPECT_EQ(view().tab, tab);
  EXPECT_EQ(view().items, before);
  EXPECT_EQ(view().selected, 0U);
}

TEST_F(EmojiWindowOpen, ASecondRequestWhileOpenCancelsBothCaptures) {
  open(kCapture, kSession);
  // The second request comes from another session, and each session hears only about its own
  // capture. Both have to be told, or one would go on waiting for a result.
  open(kCapture + 5, kOtherSession);
  EXPECT_FALSE(window().visible);
  EXPECT_FALSE(is_window_visible(window().window));
  EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
  EXPECT_EQ(cancelled_captures(kOtherSession), std::vector<std::uint64_t>{kCapture + 5});
}

TEST_F(EmojiWindowOpen, CancelClosesOnlyForItsOwnerAndItsCaptureOrZero) {
  struct Case {
    const char* name;
    std::uint64_t session;
    std::uint64_t capture;
    bool closes;
  };
  // The session has to match, and the capture has to be the open one or 0. With 9001 open, 9002
  // leaves the window standing while 0 closes it.
  const Case cases[] = {
      {"another session", kOtherSession, kCapture, false},
      {"another capture", kSession, kCapture + 1, false},
      {"its capture", kSession, kCapture, true},
      {"capture 0: the session's connection ended", kSession, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    cancel_emoji_panel(host_, c.session, c.capture);
    EXPECT_EQ(window().visible, !c.closes);
    // A window that the call left open is closed with Esc, so both kinds of case end with exactly
    // one cancel and the next pass starts with the window closed.
    if (!c.closes) key(kVkEscape);
    EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
    EXPECT_TRUE(cancelled_captures(kOtherSession).empty());
  }
}

TEST_F(EmojiWindowOpen, DeactivationClosesWithACancel) {
  open();
  ASSERT_TRUE(set_active_window(app_window_));
  pump();
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
}

TEST_F(EmojiWindowOpen, TheSettingOffOrAGoneHostCancelsWithoutShowingTheWindow) {
  struct Case {
    const char* name;
    bool enabled;
    bool host_alive;
  };
  // The order matters: the second case destroys the application window, which the first still
  // needs. It also turns the setting back on, so only the missing host can be the reason for its
  // cancel.
  for (const Case& c : {Case{"setting off", false, true}, Case{"host gone", true, false}}) {
    SCOPED_TRACE(c.name);
    Settings s = settings();
    s.emoji_panel = c.enabled;
    set_settings(s);
    if (!c.host_alive) (void)destroy_window(app_window_);
    open();
    EXPECT_FALSE(window().visible);
    EXPECT_FALSE(is_window_visible(window().window));
    EXPECT_FALSE(window().panel.emoji);
    EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
  }
}

TEST_F(EmojiWindowOpen, AWindowThatCannotBeMadeCancelsAndKeepsNothing) {
  script_call_failure(FailingCall::CreateWindow, 8);  // ERROR_NOT_ENOUGH_MEMORY
  // These are the steps of open() written out, because open() makes the window itself first and
  // would use up the scripted failure before the request is made.
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture));
  open_emoji_panel(host_, kSession, kCapture, app_window_.value);
  // No half-made state stays behind, which is what lets the next request start afresh.
  EXPECT_FALSE(host_.emoji_window);
  EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
  // The next request tries again.
  ASSERT_TRUE(hub_->set_event_target(kSession, kCapture + 1));
  open_emoji_panel(host_, kSession, kCapture + 1, app_window_.value);
  ASSERT_TRUE(host_.emoji_window);
  EXPECT_TRUE(host_.emoji_window->visible);
}

TEST_F(EmojiWindowOpen, TheWindowStandsBelowTheCaretOrAboveItNearTheWorkAreasBottom) {
  struct Case {
    const char* name;
    CaretPlacement caret;
    bool above;
  };
  // Near the task bar the caret ends at 1000 + 20 = 1020, only 20 above the work area's bottom at
  // 1040, so the window goes above. At x = 1910 it stays below the caret but has to shift left to
  // end by 1920.
  const Case cases[] = {
      {"middle of the screen", {300, 400, 2, 20, 96, false}, false},
      {"near the task bar", {300, 1000, 2, 20, 96, false}, true},
      {"past the right edge", {1910, 400, 2, 20, 96, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_caret(c.caret);
    open();
    const WindowRect r = get_window_rect(window().window).value_or(WindowRect{});
    ASSERT_GT(r.height(), 1);
    EXPECT_LE(r.right, kEmojiWorkArea.right);
    EXPECT_GE(r.left, kEmojiWorkArea.left);
    if (c.above) {
      // Above the caret there is no gap: the window's bottom edge meets the caret's top at 1000.
      EXPECT_EQ(r.top, c.caret.y - r.height());
    } else {
      // Below it a gap of 4 remains: 400 + 20 + 4 puts the top at 424.
      EXPECT_EQ(r.top, c.caret.y + c.caret.h + 4);
    }
    EXPECT_LE(r.bottom, kEmojiWorkArea.bottom);
    // Closed before the next pass, whose request would otherwise count as a second one and cancel.
    key(kVkEscape);
  }
}

TEST_F(EmojiWindowOpen, AFailedFramePresentationIsWarnedAndTriedAgainAtTheNextMove) {
  // Both the move's and the placement's presentation fail.
  script_call_failure(FailingCall::UpdateLayeredWindow, 8, 2);
  open();
  ASSERT_TRUE(window().visible);
  // The window opens without its frame, and presented stays empty, so no position is on record as
  // drawn.
  EXPECT_FALSE(window().presented);
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_FALSE(warnings.empty());
  // The system error 8 is reported as an HRESULT: 0x8007 marks a Win32 error and the low half
  // holds the 8.
  EXPECT_EQ(warnings.front(), std::string(kEmojiFrameFailedWarning) + "0x80070008");
  const std::uint64_t frames = window_frame_count(window().frame);

  const WindowRect r = get_window_rect(window().window).value_or(WindowRect{});
  // Only the position changes. The scripted failures are used up by now, so this move's
  // presentation can succeed.
  ASSERT_TRUE(set_window_pos(window().window, ZPlace::Keep, r.left + 10, r.top, 0, 0,
                             kSwpNoZOrder | kSwpNoSize | kSwpNoActivate));
  pump();
  ASSERT_TRUE(window().presented);
  EXPECT_EQ(window().presented->x, r.left + 10);
  EXPECT_GT(window_frame_count(window().frame), frames);
  // The frame stands around the window by its shadow margin.
  const auto frame = window_frame(window().frame);
  ASSERT_TRUE(frame);
  EXPECT_LT(frame->position.x, r.left + 10);
  // The margin is the distance between the two left edges, and the image has it on both sides.
  // With a margin of 12, for example, a window 400 wide needs an image 424 wide.
  EXPECT_EQ(frame->image.width - 2 * static_cast<std::uint32_t>(r.left + 10 - frame->position.x),
            static_cast<std::uint32_t>(r.width()));
}

TEST_F(EmojiWindowOpen, TheSameGeometryIsNotPresentedAgain) {
  open();
  const std::uint64_t frames = window_frame_count(window().frame);
  const WindowRect r = get_window_rect(window().window).value_or(WindowRect{});
  // Passes the rectangle the window already has, so the frame count must stand still; one pixel to
  // the right is then enough for exactly one more presentation.
  rounded_window_region(window(), r.left, r.top, r.width(), r.height());
  EXPECT_EQ(window_frame_count(window().frame), frames);
  rounded_window_region(window(), r.left + 1, r.top, r.width(), r.height());
  EXPECT_EQ(window_frame_count(window().frame), frames + 1);
}

TEST_F(EmojiWindowOpen, DestroyingAnOpenWindowCancelsAndReleasesItsWindowsAndBrush) {
  open();
  // The handles are copied because the state that holds them is gone after the destruction.
  const WindowHandle w = window().window;
  const WindowHandle frame = window().frame;
  const std::size_t brushes = live_solid_brushes();
  destroy_emoji_window(std::move(host_.emoji_window));
  EXPECT_FALSE(is_window(w));
  EXPECT_FALSE(is_window(frame));
  // The count drops by exactly one, the brush this window held.
  EXPECT_EQ(live_solid_brushes(), brushes - 1);
  // The session still awaits its capture when the window is destroyed, so the destruction has to
  // send the cancel as well.
  EXPECT_EQ(cancelled_captures(kSession), std::vector<std::uint64_t>{kCapture});
}

}  // namespace
}  // namespace tavn
