// SPDX-License-Identifier: Apache-2.0
// The status bar driven from the keyboard through the low-level hooks while an application keeps
// the focus: the focus's walk over ten buttons, the language menu opened and cancelled from the
// keyboard, keys that end navigation, and hooks that cannot be installed.
#include "ui/status_bar_keyboard.h"

#include <algorithm>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_hooks.h"
#include "selection_menu_fixture.h"
#include "status_bar_fixture.h"
#include "ui/status_bar_items.h"
#include "ui/status_bar_navigation.h"

namespace tavn {
namespace {

constexpr std::string_view kAppClass = "StatusBarKeyboardApp";

// Fixture with a real focus owner: an application window holding an edit control, and the
// collapsed bar beside it. Keys go in through press_key(), so the bar's low-level hook meets them
// before the edit does; text in edit_ therefore shows which keys the bar let through.
class StatusBarKeyboard : public testdata::StatusBarTest {
 protected:
  void SetUp() override {
    StatusBarTest::SetUp();
    reset_key_state();
    previous_fonts_ = set_popup_font_store_factory(&testdata::generated_popup_store);
    // The edit control's class has to be registered before create_window_ex() below can find it.
    register_system_controls();
    (void)register_class(WindowClass{std::string(kAppClass), {}, 0});
    CreateWindowParams app;
    app.class_name = std::string(kAppClass);
    app.style = kWsPopup | kWsVisible;
    app.width = 1000;
    app.height = 700;
    app_ = *create_window_ex(app);
    ASSERT_TRUE(set_active_window(app_));
    CreateWindowParams edit;
    edit.class_name = std::string(kEditClass);
    edit.style = kWsChild | kWsVisible;
    edit.width = 300;
    edit.height = 30;
    edit.parent = app_;
    edit_ = *create_window_ex(edit);
    (void)set_focus(edit_);
    focus_session(Language::Zh);
    store_origin(300, 400);  // away from the edges: laid out left to right
    update();
    // The tests start from a single item, so finding ten after a focus command shows that the
    // command itself widened the bar.
    ASSERT_EQ(state_->items.size(), 1U) << "collapsed";
    ASSERT_FALSE(state_->anchored_right);
  }
  void TearDown() override {
    WindowMessage message;
    // Leftover messages are taken out without being dispatched, and the limit of 100 keeps a queue
    // that refills itself from hanging the teardown.
    for (int i = 0; i < 100 && peek_message(message, true); ++i) {
    }
    (void)set_focus(WindowHandle{});
    (void)set_active_window(WindowHandle{});
    (void)destroy_window(app_);
    (void)unregister_class(kAppClass);
    (void)set_popup_font_store_factory(previous_fonts_);
    reset_key_state();
    StatusBarTest::TearDown();
  }

  // The index is one-based and counts buttons from the left: 1 is Label, 2 LanguageMenu, 4 Emoji,
  // 6 Voice. It is posted, so nothing happens until pump() runs.
  void focus_command(std::uintptr_t index) {
    (void)post_message(bar_, kStatusBarFocusMessage, index, 0);
    pump();
  }
  void press(std::uint32_t vk) {
    press_key(vk);
    pump();
  }
  void shift_press(std::uint32_t vk) {
    key_down(kVkShift);
    press_key(vk);
    key_up(kVkShift);
    pump();
  }
  // This is the item's kind as a number, not its place on the bar: the first button, Label, reads
  // 0 here but is index 1 in focus_command().
  std::uint8_t focused() const { return state_->focus_item; }
  static std::uint8_t id(StatusItemKind kind) { return static_cast<std::uint8_t>(kind); }

  WindowHandle app_;
  WindowHandle edit_;
  PopupFontStoreFactory previous_fonts_ = nullptr;
};

TEST_F(StatusBarKeyboard, TabWalksTheTenButtonsRightAndWraps) {
  focus_command(3);
  ASSERT_TRUE(state_->keyboard_nav);
  ASSERT_EQ(state_->items.size(), 10U) << "widened at once to the full bar";
  EXPECT_EQ(state_->anim_value, 1.0F);
  EXPECT_EQ(focused(), id(StatusItemKind::Punctuation));
  std::vector<std::uint8_t> walk;
  for (int i = 0; i < 9; ++i) {
    press(kVkTab);
    walk.push_back(focused());
  }
  // The list holds kinds, not positions, which is why 5 follows 8. Starting from the third button,
  // seven presses reach the tenth (9), and the last two wrap to 0 and 1.
  EXPECT_EQ(walk, (std::vector<std::uint8_t>{3, 4, 6, 7, 8, 5, 9, 0, 1}));
  EXPECT_TRUE(window_text(edit_).empty()) << "the application saw none of it";
}

TEST_F(StatusBarKeyboard, ShiftTabHomeAndEndReachTheEnds) {
  focus_command(1);
  ASSERT_EQ(focused(), id(StatusItemKind::Label));
  // Going back from the first button wraps to the last one.
  shift_press(kVkTab);
  EXPECT_EQ(focused(), id(StatusItemKind::Settings));
  EXPECT_TRUE((*ui_->state.lock())->shift_release_claimed.contains(kSession)) << "that Shift was the bar's";
  press(kVkHome);
  EXPECT_EQ(focused(), id(StatusItemKind::Label));
  press(kVkEnd);
  EXPECT_EQ(focused(), id(StatusItemKind::Settings));
}

TEST_F(StatusBarKeyboard, ScreenReadersHearTheFocusAndAnIndexOutsideTheBarStartsOnTheFirstButton) {
  clear_automation_event_log();
  focus_command(0);
  EXPECT_EQ(focused(), id(StatusItemKind::Label));
  // One past the tenth button. It falls back to the first, just as 0 does.
  focus_command(11);
  EXPECT_EQ(focused(), id(StatusItemKind::Label));
  const std::vector<AutomationEventRecord> heard = automation_event_log();
  // back() on an empty vector is undefined, so the test stops here if nothing was raised.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().event_id, static_cast<std::uint32_t>(kUiaAutomationFocusChangedEventId));
  // The automation id carries the one-based place on the bar, so Label, kind 0, is announced as 1.
  EXPECT_EQ(heard.back().automation_id, "status-bar.1");
}

TEST_F(StatusBarKeyboard, EnterOnTheLanguageButtonOpensItsMenuAndEscReturnsToNavigationOnIt) {
  focus_command(2);
  ASSERT_EQ(focused(), id(StatusItemKind::LanguageMenu));
  testdata::MenuScript script;
  bool menu_seen = false;
  // The open menu runs its own message loop inside pump(), so the check and the Esc have to come
  // from script steps. The empty step puts a turn between Enter and the look at the menu.
  script.then([] { press_key(kVkReturn); })
      .then([] {})
      .then([&] {
        // Navigation is suspended while the menu is up: menu_open and keyboard_nav are not both
        // set. Esc brings navigation back on the same button with its hooks installed, as the
        // checks below show.
        menu_seen = menu_is_open_on_this_thread() && state_->menu_open && !state_->keyboard_nav;
        press_key(kVkEscape);
      });
  script.start();
  pump();
  pump();
  EXPECT_EQ(script.steps_run(), 3U);
  EXPECT_FALSE(script.had_to_close());
  EXPECT_TRUE(menu_seen);
  EXPECT_FALSE(state_->menu_open);
  EXPECT_TRUE(state_->keyboard_nav);
  EXPECT_EQ(focused(), id(StatusItemKind::LanguageMenu));
  EXPECT_TRUE(state_->nav_hooks_installed);
}

TEST_F(StatusBarKeyboard, AKeyboardMenuClosedByAClickElsewhereDoesNotResumeNavigation) {
  focus_command(2);
  testdata::MenuScript script;
  // The bar's top is at 400, so a click at y 300 misses it whatever its width. Unlike Esc, this
  // way of closing leaves navigation off and the hooks removed.
  script.then([] { press_key(kVkReturn); }).then([] {}).then([] { click({700, 300}); });
  script.start();
  pump();
  pump();
  EXPECT_EQ(script.steps_run(), 3U);
  EXPECT_FALSE(script.had_to_close());
  EXPECT_FALSE(state_->menu_open);
  EXPECT_FALSE(state_->keyboard_nav);
  EXPECT_FALSE(state_->nav_hooks_installed);
}

TEST_F(StatusBarKeyboard, ALetterEndsNavigationAndReachesTheApplication) {
  focus_command(1);
  press('A');
  EXPECT_FALSE(state_->keyboard_nav);
  EXPECT_FALSE(state_->nav_hooks_installed);
  EXPECT_EQ(focused(), kNoStatusItem);
  // Lower case because no Shift is down; the key that ended navigation is delivered rather than
  // lost.
  EXPECT_EQ(window_text(edit_), "a");
}

TEST_F(StatusBarKeyboard, CtrlTabEndsNavigationAndGoesOnToTheApplication) {
  // Installed first, so called after the bar's hook: it sees what the bar passes on.
  std::vector<std::uint32_t> keys;
  // The lambda holds keys by reference, so the hook has to be removed before this test returns.
  const HookHandle spy = set_windows_hook(HookKind::KeyboardLowLevel, [&](int code, std::uintptr_t m, std::intptr_t e) {
    if (m == kWmKeyDown) keys.push_back(reinterpret_cast<const KeyboardHookEvent*>(e)->virtual_key);
    // The spy passes the event along and returns that answer, so it watches the keys without
    // eating them.
    return call_next_hook(HookHandle{}, code, m, e);
  });
  focus_command(1);
  press(kVkTab);
  EXPECT_TRUE(keys.empty()) << "a plain Tab is the bar's";
  key_down(kVkControl);
  press_key(kVkTab);
  key_up(kVkControl);
  pump();
  (void)unhook_windows_hook(spy);
  EXPECT_FALSE(state_->keyboard_nav);
  // The Ctrl press is recorded too, so Tab is counted instead of comparing the whole list.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), kVkTab), 1) << "Tab went on past the bar's hook";
}

TEST_F(StatusBarKeyboard, SpaceHeldDoesNothingUntilReleasedThenClicksTheButton) {
  focus_command(4);  // emoji
  ASSERT_EQ(focused(), id(StatusItemKind::Emoji));
  // Three presses without a release imitate the keyboard's auto-repeat.
  for (int i = 0; i < 3; ++i) key_down(kVkSpace);
  pump();
  EXPECT_TRUE(state_->keyboard_nav);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(window_text(edit_).empty());
  key_up(kVkSpace);
  pump();
  EXPECT_FALSE(state_->keyboard_nav);
  // events() hands over what was sent since the previous call, so the result is kept in a variable
  // for both checks.
  const std::vector<ServerEvent> sent = events();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], ServerEvent{server_event::InvokeAction{"emoji"}});
}

TEST_F(StatusBarKeyboard, AClickOutsideTheBarEndsNavigation) {
  focus_command(1);
  click({700, 300});
  pump();
  EXPECT_FALSE(state_->keyboard_nav);
}

TEST_F(StatusBarKeyboard, InvokingByIndexClicksAndIndexElevenDoesNothing) {
  // With animation off the bar does not pass through intermediate widths during this test.
  set_client_area_animation(false);
  (void)post_message(bar_, kStatusBarInvokeMessage, 11, 0);
  pump();
  EXPECT_TRUE(events().empty());
  (void)post_message(bar_, kStatusBarInvokeMessage, 5, 0);  // phrases
  pump();
  const std::vector<ServerEvent> sent = events();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0], ServerEvent{server_event::InvokeAction{"phrases"}});
}

TEST_F(StatusBarKeyboard, HooksThatCannotBeInstalledAreReportedAndTheFocusStillMoves) {
  script_call_failure(FailingCall::KeyboardHook, 5);
  clear_automation_event_log();
  focus_command(6);
  EXPECT_FALSE(state_->nav_hooks_installed);
  // The two flags are independent: navigation counts as started although no hook feeds it keys.
  // Moving the focus and announcing it need only the focus command.
  EXPECT_TRUE(state_->keyboard_nav);
  EXPECT_EQ(focused(), id(StatusItemKind::Voice));
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_TRUE(warnings[0].starts_with("状态栏键盘导航启动失败：")) << warnings[0];
  EXPECT_GT(warnings[0].size(), std::string_view("状态栏键盘导航启动失败：").size()) << "with the system's error";
  ASSERT_FALSE(automation_event_log().empty());
  // Voice is the sixth button, and it is announced even though the hook failed.
  EXPECT_EQ(automation_event_log().back().automation_id, "status-bar.6");
}

}  // namespace
}  // namespace tavn
