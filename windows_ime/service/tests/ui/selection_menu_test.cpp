// SPDX-License-Identifier: Apache-2.0
// The selection menu driven as a user drives it: keys and clicks injected through the low-level
// hooks from inside the menu's own loop, and what reaches the other windows.
#include "ui/selection_menu.h"

#include <gtest/gtest.h>

#include "selection_menu_fixture.h"

namespace tavn {
namespace {

using testdata::SelectionMenuTest;

// Opens menus with a call that returns only when the menu has ended, so the input is queued
// beforehand as steps on script_ and executed while the menu is up. Steps inject input and read
// the live state through menu(). The call answers a MenuOutcome holding the status, the chosen
// index and a flag that is true when Escape ended the menu. steps_run() shows that the checks
// inside the steps were reached, and a false had_to_close() that no failsafe was needed. Messages
// to other windows are counted after pump() has delivered them.
std::size_t open_menu_windows() {
  std::size_t n = 0;
  for (const WindowHandle w : top_level_windows()) n += window_class_name(w) == kSelectionMenuClass ? 1 : 0;
  return n;
}

// The keys are pressed in order, each in a step of its own. highlight is the zero-based index
// expected after the last one, so it lies between 0 and 4, and an empty current opens the menu
// with nothing highlighted.
struct MoveCase {
  const char* name;
  std::optional<std::size_t> current;
  std::vector<std::uint32_t> keys;
  std::size_t highlight;  // of five items
};
// googletest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class SelectionMenuMoves : public SelectionMenuTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SelectionMenuMoves, HighlightTheItemAndTheKeysGoNoFurther) {
  const MoveCase& c = GetParam();
  (void)set_focus(app_);  // a window that records the keys that reach it
  // The key is captured by value because the steps run later, inside run(), when this loop
  // variable no longer exists.
  for (const std::uint32_t key : c.keys) script_.then([key] { press_key(key); });
  script_.then([&] {
    EXPECT_EQ(menu().highlight, c.highlight);
    // Escape ends the menu so that run() can return. It also has to be swallowed, since the counts
    // below cover every key and not just the ones of the case.
    press_key(kVkEscape);
  });
  const MenuOutcome outcome = run(items(5), c.current);
  EXPECT_EQ(outcome, (MenuOutcome{MenuStatus::Closed, std::nullopt, true}));
  EXPECT_FALSE(script_.had_to_close());
  // A key that had got past the menu could still be waiting in the queue. Only after it is
  // dispatched does a count of zero mean anything.
  pump();
  EXPECT_EQ(heard(app_, kWmKeyDown), 0U);
  EXPECT_EQ(heard(app_, kWmKeyUp), 0U);
}

// Movement wraps at both ends and goes one row per press: from 1, two Downs pass 2 and end on 3,
// while Up from 0 ends on 4. The name of a case becomes part of the test name, so it must be
// unique here and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionMenuMoves,
    ::testing::Values(MoveCase{"DownWithoutHighlightGoesToTheFirst", std::nullopt, {kVkDown}, 0},
                      MoveCase{"UpWithoutHighlightGoesToTheLast", std::nullopt, {kVkUp}, 4},
                      MoveCase{"UpOnTheFirstWrapsToTheLast", 0, {kVkUp}, 4},
                      MoveCase{"DownOnTheLastWrapsToTheFirst", 4, {kVkDown}, 0},
                      MoveCase{"DownMovesOneEachTime", 1, {kVkDown, kVkDown}, 3},
                      MoveCase{"UpMovesOne", 3, {kVkUp}, 2},
                      MoveCase{"HomeGoesToTheFirst", 3, {kVkHome}, 0},
                      MoveCase{"EndGoesToTheLast", 1, {kVkEnd}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The last key of a case has to be the one that closes the menu, because the test adds no closing
// key of its own.
struct CloseCase {
  const char* name;
  std::optional<std::size_t> current;
  std::vector<std::uint32_t> keys;
  MenuOutcome outcome;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SelectionMenuCloses : public SelectionMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SelectionMenuCloses, WithTheOutcomeOfTheKeys) {
  const CloseCase& c = GetParam();
  for (const std::uint32_t key : c.keys) script_.then([key] { press_key(key); });
  EXPECT_EQ(run(items(5), c.current), c.outcome);
  // Equal counts mean that no earlier key closed the menu. For Down then Enter from item 2, the
  // first step moves to 3 and the second chooses it, which makes two steps.
  EXPECT_EQ(script_.steps_run(), c.keys.size());
  EXPECT_FALSE(script_.had_to_close());
}

// Enter and Space without a highlight close the menu with no index, just as Escape does, and only
// the last flag tells them apart: false for the first two, true for Escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionMenuCloses,
    ::testing::Values(
        CloseCase{"EnterWithNothingHighlightedChoosesNothing", std::nullopt, {kVkReturn}, {MenuStatus::Closed, {}, false}},
        CloseCase{"EscapeIsEscaped", 2, {kVkEscape}, {MenuStatus::Closed, {}, true}},
        CloseCase{"EnterChoosesTheCurrentItem", 2, {kVkReturn}, {MenuStatus::Chosen, 2, false}},
        CloseCase{"EnterChoosesTheItemMovedTo", 2, {kVkDown, kVkReturn}, {MenuStatus::Chosen, 3, false}},
        CloseCase{"SpaceIsEnter", std::nullopt, {kVkEnd, kVkSpace}, {MenuStatus::Chosen, 4, false}},
        CloseCase{"SpaceWithNothingHighlightedChoosesNothing", std::nullopt, {kVkSpace}, {MenuStatus::Closed, {}, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Presses and releases are injected in separate steps to see which half acts. Down moves the
// highlight from none to 0 while still held, whereas Enter leaves the menu open until it is let go
// and then chooses item 0.
TEST_F(SelectionMenuTest, ArrowsActOnTheirPressEnterOnItsRelease) {
  script_.then([] { key_down(kVkDown); })
      .then([] {
        EXPECT_EQ(menu().highlight, 0U);
        key_up(kVkDown);
        key_down(kVkReturn);
      })
      .then([] {
        EXPECT_FALSE(menu().done);
        key_up(kVkReturn);
      });
  EXPECT_EQ(run(items(3)), (MenuOutcome{MenuStatus::Chosen, 0, false}));
  // Three steps prove that the check between Enter's press and its release really ran. A menu that
  // closed on the press would have skipped it.
  EXPECT_EQ(script_.steps_run(), 3U);
}

// If the press alone closed the menu, the second step would not run and the count at the end would
// be 1 instead of 2.
TEST_F(SelectionMenuTest, EscapeActsOnItsRelease) {
  script_.then([] { key_down(kVkEscape); }).then([] {
    EXPECT_FALSE(menu().done);
    key_up(kVkEscape);
  });
  EXPECT_EQ(run(items(3)), (MenuOutcome{MenuStatus::Closed, std::nullopt, true}));
  EXPECT_EQ(script_.steps_run(), 2U);
}

TEST_F(SelectionMenuTest, AClickOnARowChoosesItWithoutTakingTheActivation) {
  script_.then([] { click(row_centre(2)); });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Chosen, 2, false}));
  EXPECT_EQ(get_active_window(), app_);
  // By the time run() returns the window is destroyed, not just hidden, or it would still be
  // counted here.
  EXPECT_EQ(open_menu_windows(), 0U);
}

TEST_F(SelectionMenuTest, AClickOffTheRowsInsideTheCardKeepsTheMenuOpen) {
  script_.then([] {
        // position is the corner of the whole window, shadow margin included. Adding the margin
        // reaches the card's edge and 2 more pixels land in the padding, at the same x as the
        // rows.
        const MenuState& state = menu();
        // The card's top padding, above the first row.
        click(WindowPoint{row_centre(0).x, state.position.y + static_cast<std::int32_t>(state.layout.margin) + 2});
      })
      .then([] {
        // The click must leave no trace: the menu is open, no row is highlighted and the press is
        // not kept for a later release.
        EXPECT_FALSE(menu().done);
        EXPECT_EQ(menu().highlight, std::nullopt);
        EXPECT_FALSE(menu().pressed);
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Closed, std::nullopt, true}));
  EXPECT_EQ(script_.steps_run(), 2U);
}

// A click elsewhere does two things at once. It closes the menu with nothing chosen and the
// escaped flag false, and both its halves still go to the window underneath, exactly once each.
TEST_F(SelectionMenuTest, AClickOutsideClosesTheMenuAndReachesTheWindowBelow) {
  script_.then([] { click(WindowPoint{50, 600}); });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
  pump();
  EXPECT_EQ(heard(app_, kWmLButtonDown), 1U);
  EXPECT_EQ(heard(app_, kWmLButtonUp), 1U);
}

// One pixel in from the window's corner is inside its rectangle but still in the shadow. The menu
// closes, so what counts as inside is the card and not the window's bounds.
TEST_F(SelectionMenuTest, APressInTheShadowMarginIsOutsideTheCard) {
  script_.then([] {
    const MenuState& state = menu();
    click(WindowPoint{state.position.x + 1, state.position.y + 1});
  });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
}

// Item 1 is highlighted when the letter arrives, yet nothing is chosen. The key goes on to the
// edit, which gets a lower-case a because no Shift is held.
TEST_F(SelectionMenuTest, ALetterClosesTheMenuAndIsTypedIntoTheFocusedEdit) {
  script_.then([] { press_key('A'); });
  EXPECT_EQ(run(items(4), 1), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
  pump();
  EXPECT_EQ(edit_text(edit_), u"a");
}

TEST_F(SelectionMenuTest, TurningToAnotherWindowClosesTheMenu) {
  const WindowHandle other = make_app_window(1000, 100, 200, 200, true);
  // Without this, the other window would already be in front and the step below would change
  // nothing.
  ASSERT_TRUE(set_active_window(app_));  // showing it made it the foreground
  // A failed ASSERT in here leaves only the step and not the test. The menu would then stay open
  // until the failsafe, which the had_to_close() check reports.
  script_.then([&] { ASSERT_TRUE(set_foreground_window(other)); });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
}

TEST_F(SelectionMenuTest, OnceTheForegroundChangedTheMenusKeysGoOn) {
  const WindowHandle other = make_app_window(1000, 100, 200, 200, true);
  ASSERT_TRUE(set_active_window(app_));  // showing it made it the foreground
  // Both calls are in one step, so Down is pressed before the menu's loop gets another turn to act
  // on the change. The key therefore meets a hook that is still installed.
  script_.then([&] {
    ASSERT_TRUE(set_foreground_window(other));
    // The hook's half: once the user is elsewhere, even the menu's keys are theirs.
    press_key(kVkDown);
  });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
  pump();
  EXPECT_EQ(heard(other, kWmKeyDown, kVkDown), 1U);
}

TEST_F(SelectionMenuTest, ASecondMenuWhileOneIsOpenIsNotShown) {
  std::optional<MenuOutcome> second;
  script_.then([&] {
    const std::vector<std::string> labels = items(2);
    script_.arm_failsafe();  // a second menu that did open would wait for ever
    // Opened from inside the first menu's step, on the same thread. It has to return at once
    // without a window of its own, which is why one window is still counted, and the first menu
    // goes on and takes Escape as usual.
    second = selection_menu_run(owner_, WindowRect{0, 0, 10, 10}, labels, std::nullopt, std::nullopt, settings_);
    EXPECT_EQ(open_menu_windows(), 1U);
    press_key(kVkEscape);
  });
  EXPECT_EQ(run(items(3)).status, MenuStatus::Closed);
  EXPECT_FALSE(script_.had_to_close());
  // The optional is empty if the step did not run, so this guards the dereference below.
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (MenuOutcome{MenuStatus::NotShown, std::nullopt, false}));
}

TEST_F(SelectionMenuTest, NoItemsIsNotShown) {
  EXPECT_EQ(run({}), (MenuOutcome{MenuStatus::NotShown, std::nullopt, false}));
  EXPECT_EQ(open_menu_windows(), 0U);
}

TEST_F(SelectionMenuTest, TheOwnerGoneClosesTheMenuAndBothHooksLeaveTheChain) {
  MenuHookState hooks;
  script_.then([&] {
    // The handles are copied while the menu is open, because the checks on them come after it has
    // ended.
    hooks = menu_hook_state();
    (void)destroy_window(owner_);
  });
  EXPECT_EQ(run(items(3), 0), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
  // Both handles must be real ones, or the failing unhooks below would say nothing about the
  // menu's clean-up.
  ASSERT_NE(hooks.keyboard.value, 0U);
  ASSERT_NE(hooks.mouse.value, 0U);
  // A hook still in the layer's chain would be unhooked here.
  EXPECT_FALSE(unhook_windows_hook(hooks.keyboard));
  EXPECT_FALSE(unhook_windows_hook(hooks.mouse));
  EXPECT_FALSE(menu_is_open_on_this_thread());
  (void)set_focus(app_);
  // A last key shows the effect from outside: with the hook gone, Down is no longer swallowed and
  // reaches the focused window.
  press_key(kVkDown);
  pump();
  EXPECT_EQ(heard(app_, kWmKeyDown, kVkDown), 1U);
}

// The handle the next hook installed will get: handles are numbered in order.
HookHandle next_hook_handle() {
  // The probe is installed just to read its number and removed straight away. If it gets 7, the
  // next hook gets 8, provided that nothing else installs one in between.
  const HookHandle probe = set_windows_hook(HookKind::KeyboardLowLevel, [](int, std::uintptr_t, std::intptr_t) {
    return std::intptr_t{0};
  });
  (void)unhook_windows_hook(probe);
  return HookHandle{probe.value + 1};
}

TEST_F(SelectionMenuTest, AMouseHookRefusedClosesAtOnceAndTakesTheKeyboardHookAway) {
  script_call_failure(FailingCall::MouseHook, kErrorHookNeedsHmod);
  // Say the probe gets 5, so this is 6. The menu's keyboard hook takes 6 and the refused mouse
  // hook takes none. The second probe then gets 7 and answers 8, which is 6 + 2.
  const HookHandle keyboard = next_hook_handle();
  // The status is Closed and not NotShown, unlike after a refused keyboard hook or window. No step
  // runs, so the menu ends before it handles any input.
  EXPECT_EQ(run(items(3), 1), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_EQ(script_.steps_run(), 0U);
  // The unhook fails because the menu has already removed this hook itself.
  EXPECT_FALSE(unhook_windows_hook(keyboard));
  // The keyboard hook took exactly that one handle.
  EXPECT_EQ(next_hook_handle().value, keyboard.value + 2);
  EXPECT_EQ(open_menu_windows(), 0U);
  EXPECT_FALSE(menu_is_open_on_this_thread());
}

struct RefusedCase {
  const char* name;
  FailingCall call;
  std::uint32_t code;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SelectionMenuRefused : public SelectionMenuTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SelectionMenuRefused, IsNotShownAndTheNextMenuOpens) {
  // The failure holds for a single call: the second menu below makes the same call and gets
  // through.
  script_call_failure(GetParam().call, GetParam().code);
  // These steps are meant for the second menu. It opens without a highlight, so Down goes to item
  // 0 and Enter chooses it.
  script_.then([] { press_key(kVkDown); }).then([] { press_key(kVkReturn); });
  EXPECT_EQ(run(items(3)), (MenuOutcome{MenuStatus::NotShown, std::nullopt, false}));
  EXPECT_EQ(script_.steps_run(), 0U);
  EXPECT_EQ(open_menu_windows(), 0U);
  EXPECT_FALSE(menu_is_open_on_this_thread());
  // The script's first step is still queued: the next menu runs it.
  EXPECT_EQ(selection_menu_run(owner_, WindowRect{400, 300, 500, 330}, labels_, std::nullopt, std::nullopt, settings_),
            (MenuOutcome{MenuStatus::Chosen, 0, false}));
}

// Only failures that end in NotShown belong here. A refused mouse hook ends in Closed and has its
// own test.
INSTANTIATE_TEST_SUITE_P(Failures, SelectionMenuRefused,
                         ::testing::Values(RefusedCase{"KeyboardHook", FailingCall::KeyboardHook, kErrorHookNeedsHmod},
                                           RefusedCase{"Window", FailingCall::CreateWindow, kErrorNotEnoughMemory}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionMenuTest, AQuitDuringTheMenuIsPostedAgainForTheLoopOutside) {
  script_.then([] { post_quit_message(7); });
  EXPECT_EQ(run(items(3)), (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
  EXPECT_FALSE(script_.had_to_close());
  // It stays empty if no quit turns up within the loop, and the comparison with 7 then fails.
  std::optional<std::uintptr_t> quit;
  WindowMessage message;
  // What else is queued runs (the script's own timer among it), a bounded number of times.
  for (int i = 0; i < 100 && !quit && peek_message(message, true); ++i) {
    if (message.message == kWmQuit) {
      // WM_QUIT carries the exit code in wParam, so the 7 shows that the menu posted the same quit
      // again and not one of its own.
      quit = message.wparam;
    } else {
      (void)dispatch_message(message);
    }
  }
  EXPECT_EQ(quit, 7U);
}

TEST_F(SelectionMenuTest, CancelModeAndCloseEndTheMenu) {
  for (const std::uint32_t message : {kWmCancelMode, kWmClose}) {
    SCOPED_TRACE(message);
    // Each round needs a fresh script. It is started by hand because the menu is opened directly
    // here and not through run().
    testdata::MenuScript script;
    // menu_window() is called inside the step, when the window exists. The menu opens with item 0
    // highlighted, and neither message may choose it.
    script.then([message] { (void)send_message(menu_window(), message, 0, 0); });
    script.start();
    const std::vector<std::string> labels = items(2);
    EXPECT_EQ(selection_menu_run(owner_, WindowRect{400, 300, 500, 330}, labels, 0, std::nullopt, settings_),
              (MenuOutcome{MenuStatus::Closed, std::nullopt, false}));
    EXPECT_FALSE(script.had_to_close());
  }
}

TEST_F(SelectionMenuTest, TheWindowNeverActivates) {
  script_.then([&] {
    EXPECT_EQ(send_message(menu_window(), kWmMouseActivate, 0, 0), kMaNoActivate);
    const auto ex_style = static_cast<std::uint32_t>(get_window_long(menu_window(), WindowLong::ExStyle));
    const std::uint32_t wanted = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
    // Only the four wanted bits are compared, so further style bits do not fail the test.
    EXPECT_EQ(ex_style & wanted, wanted);
    EXPECT_TRUE(is_window_visible(menu_window()));
    EXPECT_EQ(get_parent(menu_window()), owner_);
    press_key(kVkEscape);
  });
  EXPECT_EQ(run(items(2)).status, MenuStatus::Closed);
  EXPECT_EQ(get_active_window(), app_);
  EXPECT_EQ(get_focus(), edit_);
}

// Leaving the window drops the press and the tracking but keeps the highlight on row 1. The
// release that follows outside must then neither choose that row nor close the menu, so Escape is
// left to end it.
TEST_F(SelectionMenuTest, HoverHighlightsAndALeaveLetsGoOfThePress) {
  std::uint64_t frames = 0;
  script_.then([] { move_mouse(row_centre(1)); })
      .then([] {
        EXPECT_EQ(menu().highlight, 1U);
        EXPECT_TRUE(menu().tracking);
        mouse_down(MouseButton::Left);
      })
      .then([&] {
        EXPECT_TRUE(menu().pressed);
        // The count is taken with the press already shown, so that the one frame expected after
        // leaving is the repaint without it.
        frames = window_frame_count(menu_window());
        move_mouse(WindowPoint{1500, 900});  // over the application: no press, the menu stays
      })
      .then([&] {
        EXPECT_FALSE(menu().pressed);
        EXPECT_FALSE(menu().tracking);
        EXPECT_EQ(menu().highlight, 1U);
        EXPECT_EQ(window_frame_count(menu_window()), frames + 1);  // repainted without the press
        mouse_up(MouseButton::Left);
      })
      .then([] {
        EXPECT_FALSE(menu().done);
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(3)), (MenuOutcome{MenuStatus::Closed, std::nullopt, true}));
  EXPECT_EQ(script_.steps_run(), 5U);
}

// The row under the release decides, not the row where the press began: pressed on 0, dragged to
// 2, chosen 2.
TEST_F(SelectionMenuTest, APressReleasedOnAnotherRowChoosesThatRow) {
  script_.then([] {
        move_mouse(row_centre(0));
        mouse_down(MouseButton::Left);
        move_mouse(row_centre(2));
      })
      .then([] {
        EXPECT_EQ(menu().highlight, 2U);
        EXPECT_TRUE(menu().pressed);
        mouse_up(MouseButton::Left);
      });
  EXPECT_EQ(run(items(4)), (MenuOutcome{MenuStatus::Chosen, 2, false}));
}

TEST_F(SelectionMenuTest, AFailedPresentIsLoggedAndKeepsThePreviousPicture) {
  std::optional<WindowFrame> before;
  script_
      .then([&] {
        before = window_frame(menu_window());
        // The failure is armed after the first picture has been saved and before the key that
        // causes the next one, so it hits exactly that present.
        script_call_failure(FailingCall::UpdateLayeredWindow, kErrorNotEnoughMemory);
        press_key(kVkDown);
      })
      .then([&] {
        const auto after = window_frame(menu_window());
        ASSERT_TRUE(before && after);
        // Neither the frame count nor the pixels may change. The log line carries the Win32 error
        // 8 in the form of an HRESULT, 0x80070008.
        EXPECT_EQ(after->frames, before->frames);
        EXPECT_EQ(after->image.words, before->image.words);
        EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"选择菜单提交失败 0x80070008"});
        press_key(kVkDown);
      })
      .then([&] {
        const auto after = window_frame(menu_window());
        ASSERT_TRUE(before && after);
        // The second Down is presented normally, so one failure does not stop later repaints.
        EXPECT_EQ(after->frames, before->frames + 1);
        EXPECT_NE(after->image.words, before->image.words);
        press_key(kVkEscape);
      });
  EXPECT_EQ(run(items(3)).status, MenuStatus::Closed);
  EXPECT_EQ(script_.steps_run(), 3U);
}

TEST_F(SelectionMenuTest, ShowSelectionMenuAnswersTheIndexOrNone) {
  script_.then([] { press_key(kVkUp); }).then([] { press_key(kVkReturn); });
  script_.start();
  const std::vector<std::string> labels = items(3);
  // The menu opens on item 2, Up moves to 1 and Enter answers 1.
  EXPECT_EQ(show_selection_menu(owner_, WindowRect{400, 300, 500, 330}, labels, settings_, 2), 1U);

  testdata::MenuScript escaping;
  escaping.then([] { press_key(kVkEscape); });
  escaping.start();
  // The plain answer does not tell the reasons apart: an escaped menu and an empty list both give
  // none.
  EXPECT_EQ(show_selection_menu(owner_, WindowRect{400, 300, 500, 330}, labels, settings_, 2), std::nullopt);
  EXPECT_EQ(show_selection_menu(owner_, WindowRect{400, 300, 500, 330}, {}, settings_, 0), std::nullopt);
}

}  // namespace
}  // namespace tavn
