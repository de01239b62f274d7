// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "../platform/window_system/window_test_support.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/system_errors.h"

namespace tavn {
namespace {

using testdata::Heard;
using testdata::RecordingClass;

constexpr std::uint64_t kSession = 7;
// 300 wide and 40 high. The click tests depend on these numbers: x 250 is inside, x 99 is one
// pixel to the left.
const WindowRect kBar{100, 100, 400, 140};

// An application in the foreground with the focus, and the bar (never shown) whose navigation
// hooks run on the test thread.
class StatusBarNavigationTest : public ::testing::Test {
 protected:
  // The application is shown before the bar is made, and the bar stays hidden, so the foreground
  // remains with the application. Keys the hook lets through then land in its log.
  void SetUp() override {
    reset_key_state();
    app_ = windows_.make(500, 500, 300, 200);
    (void)show_window(app_, kSwShow);
    ASSERT_EQ(get_foreground_window(), app_);
    bar_ = windows_.make(kBar.left, kBar.top, kBar.width(), kBar.height());
  }
  // The hook state is reached through a free function and outlives the fixture, so hooks still
  // naming this test's bar must go before the next test installs its own.
  void TearDown() override {
    (void)remove_nav_hooks_of(bar_);
    clear_scripted_failures();
    reset_key_state();
  }
  // install_nav_hooks() returns an error text on failure and nullopt on success. Clearing the log
  // afterwards makes told() and app_keys() start from the moment navigation began.
  void start() {
    ASSERT_EQ(install_nav_hooks(bar_, ui_, kBar, kSession), std::nullopt);
    windows_.log().clear();
  }
  // The bar's navigation messages as (message, wParam, lParam), once the queue has been handled.
  std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> told() {
    (void)process_queued_messages();
    std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>> out;
    // The log is read but not emptied, so a second call returns the earlier messages again plus
    // any new ones. Expectations after a release therefore include what the press produced.
    for (const Heard& h : windows_.log()) {
      if (h.window == bar_ && (h.message == kStatusBarNavKeyMessage || h.message == kStatusBarNavEndMessage)) {
        out.emplace_back(h.message, h.wparam, h.lparam);
      }
    }
    return out;
  }
  std::vector<std::uintptr_t> app_keys() {
    (void)process_queued_messages();
    std::vector<std::uintptr_t> keys;
    for (const Heard& h : windows_.log()) {
      // Key-down messages alone are collected, so a key pressed and released counts once.
      if (h.window == app_ && h.message == kWmKeyDown) keys.push_back(h.wparam);
    }
    return keys;
  }
  bool claimed_shift() { return (*ui_->state.lock())->shift_release_claimed.contains(kSession); }

  RecordingClass windows_{"StatusBarNavigationTest"};
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  WindowHandle app_;
  WindowHandle bar_;
};

using Told = std::vector<std::tuple<std::uint32_t, std::uintptr_t, std::intptr_t>>;

TEST_F(StatusBarNavigationTest, NavigationKeysAreSwallowedAndToldToTheBarOnPressOrForEnterEscSpaceOnRelease) {
  // An empty on_press marks a key that is swallowed on the way down and reported when it comes up.
  const struct {
    std::uint32_t key;
    Told on_press;
  } keys[] = {{kVkTab, {{kStatusBarNavKeyMessage, kVkTab, 0}}}, {kVkEnd, {{kStatusBarNavKeyMessage, kVkEnd, 0}}},
              {kVkHome, {{kStatusBarNavKeyMessage, kVkHome, 0}}},   {kVkLeft, {{kStatusBarNavKeyMessage, kVkLeft, 0}}},
              {kVkDown, {{kStatusBarNavKeyMessage, kVkDown, 0}}},   {kVkReturn, {}},
              {kVkEscape, {}},                              {kVkSpace, {}}};
  for (const auto& k : keys) {
    start();
    key_down(k.key);
    EXPECT_EQ(told(), k.on_press) << k.key;
    key_up(k.key);
    const Told after = told();
    // Both branches expect one message in total. Tab has it after the press and gains none on
    // release; Enter has none after the press and gains it on release.
    if (acts_on_release(k.key)) {
      EXPECT_EQ(after, (Told{{kStatusBarNavKeyMessage, k.key, 0}})) << k.key;
    } else {
      EXPECT_EQ(after, k.on_press) << k.key << ": nothing more on release";
    }
    EXPECT_TRUE(app_keys().empty()) << k.key << " reached the application";
    // bar_window holds a value for as long as navigation is running, so this tells a swallowed key
    // from one that ended it.
    EXPECT_TRUE(nav_hook_state().bar_window.has_value()) << k.key << " ended navigation";
    (void)remove_nav_hooks_of(bar_);
  }
}

TEST_F(StatusBarNavigationTest, SpaceHeldDoesNothingUntilReleasedAndEveryRepeatIsEaten) {
  start();
  for (int i = 0; i < 3; ++i) key_down(kVkSpace);
  EXPECT_TRUE(told().empty());
  key_up(kVkSpace);
  // The list covers the whole hold, so a single entry shows that none of the three presses was
  // reported.
  EXPECT_EQ(told(), (Told{{kStatusBarNavKeyMessage, kVkSpace, 0}}));
  EXPECT_TRUE(app_keys().empty());
}

TEST_F(StatusBarNavigationTest, ShiftTabMovesBackAndClaimsTheSessionsShiftRelease) {
  start();
  key_down(kVkShift);
  press_key(kVkTab);
  key_up(kVkShift);
  // lParam 1 says that Shift was held, which is how the bar tells backwards from forwards; a plain
  // Tab carries 0.
  EXPECT_EQ(told(), (Told{{kStatusBarNavKeyMessage, kVkTab, 1}}));
  EXPECT_TRUE(claimed_shift());
  EXPECT_EQ(app_keys(), (std::vector<std::uintptr_t>{kVkShift})) << "Shift itself passes on";
}

TEST_F(StatusBarNavigationTest, ALetterCtrlTabOrANewForegroundEndNavigationAndReachTheApplication) {
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::uintptr_t> app_gets;
  } cases[] = {
      {"a letter", [] { press_key('A'); }, {'A'}},
      {"Ctrl+Tab",
       [] {
         key_down(kVkControl);
         press_key(kVkTab);
         key_up(kVkControl);
       },
       {kVkControl, kVkTab}},
      {"Alt+Tab",
       [] {
         key_down(kVkMenu);
         press_key(kVkTab);
         key_up(kVkMenu);
       },
       {}},
  };
  for (const auto& c : cases) {
    start();
    c.keys();
    // One end message per case, although Ctrl+Tab has more key events after the one that ends
    // navigation.
    EXPECT_EQ(told(), (Told{{kStatusBarNavEndMessage, 0, 0}})) << c.what;
    // An empty app_gets means no comparison. Windows sends keys pressed with Alt as WM_SYSKEYDOWN,
    // and app_keys() collects WM_KEYDOWN.
    if (!c.app_gets.empty()) EXPECT_EQ(app_keys(), c.app_gets) << c.what;
    // Checked before the test removes anything: the hook has already let go of the bar by itself.
    EXPECT_FALSE(nav_hook_state().bar_window.has_value()) << c.what;
    (void)remove_nav_hooks_of(bar_);
  }
  // Another window came to the front: its keys are its own.
  start();
  const WindowHandle other = windows_.make(900, 100, 100, 100);
  (void)show_window(other, kSwShow);
  ASSERT_EQ(get_foreground_window(), other);
  windows_.log().clear();
  press_key(kVkTab);
  EXPECT_EQ(told(), (Told{{kStatusBarNavEndMessage, 0, 0}}));
  std::size_t tabs = 0;
  // Each comparison adds 0 or 1. app_keys() looks at app_ alone, so the Tab that went to the new
  // window is counted by hand.
  for (const Heard& h : windows_.log()) tabs += h.window == other && h.message == kWmKeyDown && h.wparam == kVkTab;
  EXPECT_EQ(tabs, 1U);
}

TEST_F(StatusBarNavigationTest, AClickOutsideTheBarEndsNavigationAndOneOnItDoesNot) {
  start();
  click({250, 120});
  EXPECT_TRUE(told().empty());
  click({99, 120});
  EXPECT_EQ(told(), (Told{{kStatusBarNavEndMessage, 0, 0}}));
  // The bar's rectangle moves with its repaints.
  (void)remove_nav_hooks_of(bar_);
  start();
  set_nav_hook_rect({0, 0, 100, 40});
  // This point is outside kBar but inside the new rectangle, and the next click is the reverse.
  // Together they show that the old rectangle no longer counts, without reinstalling the hooks.
  click({50, 20});
  EXPECT_TRUE(told().empty());
  click({250, 120});
  EXPECT_EQ(told(), (Told{{kStatusBarNavEndMessage, 0, 0}}));
}

TEST_F(StatusBarNavigationTest, HooksThatCannotBeInstalledLeaveNothingAndOnlyTheirOwnBarRemovesThem) {
  // A scripted failure is used up by one call, so the keyboard hook succeeds on the next attempt
  // and the mouse hook can be the one to fail.
  script_call_failure(FailingCall::KeyboardHook, kErrorHookNeedsHmod);
  const std::optional<std::string> keyboard = install_nav_hooks(bar_, ui_, kBar, kSession);
  ASSERT_TRUE(keyboard.has_value());
  // The Win32 code appears as an HRESULT: 1428 is 0x594, placed under 0x80070000.
  EXPECT_NE(keyboard->find("0x80070594"), std::string::npos) << *keyboard;
  script_call_failure(FailingCall::MouseHook, kErrorNotEnoughMemory);
  set_call_journal(true);
  EXPECT_TRUE(install_nav_hooks(bar_, ui_, kBar, kSession).has_value());
  // The keyboard hook made before the mouse hook failed is gone again.
  EXPECT_EQ(call_journal(), (std::vector<std::string>{"SetWindowsHookEx WH_KEYBOARD_LL", "UnhookWindowsHookEx WH_KEYBOARD_LL"}));
  set_call_journal(false);
  // From here the log shows whether a half-finished installation still eats keys: Tab has to reach
  // the application.
  windows_.log().clear();
  press_key(kVkTab);
  EXPECT_EQ(app_keys(), (std::vector<std::uintptr_t>{kVkTab}));
  EXPECT_FALSE(nav_hook_state().bar_window.has_value());

  start();
  // Removal names the bar it is for. Another window gets false, and the running navigation is left
  // as it was.
  EXPECT_FALSE(remove_nav_hooks_of(app_));
  EXPECT_TRUE(nav_hook_state().bar_window.has_value());
  set_call_journal(true);
  EXPECT_TRUE(remove_nav_hooks_of(bar_));
  // start() ran with the journal off and the earlier entries are gone, so the list holds the two
  // removals alone, keyboard first.
  EXPECT_EQ(call_journal(), (std::vector<std::string>{"UnhookWindowsHookEx WH_KEYBOARD_LL", "UnhookWindowsHookEx WH_MOUSE_LL"}));
  set_call_journal(false);
  EXPECT_FALSE(nav_hook_state().bar_window.has_value());
  press_key(kVkTab);
  EXPECT_EQ(app_keys(), (std::vector<std::uintptr_t>{kVkTab}));
  EXPECT_TRUE(told().empty());
}

}  // namespace
}  // namespace tavn
