// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <array>

#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "platform/window_system/window_hooks.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

// Gives each input test a hand-driven clock and empty key state, since clock, key state and mouse
// capture are shared by the whole window layer and would carry over from one test to the next. The
// tests follow one path: inject mouse or key input, run the queue with process_queued_messages,
// then read what the recording class heard. Checks placed before the queue pass look at what
// changes at injection time.
class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    // From here time moves only through advance_window_clock, so the double-click limits can be
    // hit to the millisecond.
    use_manual_window_clock();
    // Needed because some tests end with keys still down; the low-level hook test leaves Q held.
    reset_key_state();
  }
  // A failed ASSERT between set_capture and release_capture leaves the capture set, which would
  // pull the next test's mouse input to the wrong window.
  void TearDown() override {
    (void)release_capture();
    use_steady_window_clock();
  }
};

TEST_F(Input, AClickReachesTheLayeredWindowUnlessItsHitTestLetsItThrough) {
  RecordingClass windows("ClickTest");
  // Lies under the whole of the layered window, so a click that passes through has a window to
  // land in.
  const WindowHandle below = windows.make(0, 0, 400, 400, kWsPopup | kWsVisible, kWsExNoActivate);
  const WindowHandle layered =
      windows.make(100, 100, 50, 50, kWsPopup | kWsVisible, kWsExLayered | kWsExTopmost | kWsExNoActivate);
  bool transparent = false;
  // Holds `transparent` by reference, so flipping the flag later changes the answer without
  // installing a new one.
  windows.answer([&](WindowHandle w, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (w == layered && m == kWmNcHitTest && transparent) return kHtTransparent;
    return std::nullopt;
  });
  windows.log().clear();
  // The point is inside both windows, so only z-order and the hit test decide who gets it.
  click({110, 120});
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(layered, kWmLButtonDown), 1U);
  EXPECT_EQ(windows.count(layered, kWmLButtonUp), 1U);
  EXPECT_EQ(windows.count(below, kWmLButtonDown), 0U);
  const auto down = std::find_if(windows.log().begin(), windows.log().end(),
                                 [](const auto& h) { return h.message == kWmLButtonDown; });
  ASSERT_NE(down, windows.log().end());
  // The layered window starts at (100, 100), so screen (110, 120) becomes (10, 20).
  EXPECT_EQ(lparam_x(down->lparam), 10);  // client coordinates
  EXPECT_EQ(lparam_y(down->lparam), 20);
  // The whole word is compared, so a stray Shift or Ctrl flag in it would fail the check too.
  EXPECT_EQ(down->wparam, kMkLButton);

  transparent = true;
  windows.log().clear();
  click({110, 120});
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(layered, kWmLButtonDown), 0U);
  EXPECT_EQ(windows.count(below, kWmLButtonDown), 1U);

  // WS_EX_TRANSPARENT on a layered window lets the mouse through without being asked.
  transparent = false;
  // Has the same rectangle as `layered`, which takes clicks again now that the flag is back to
  // false.
  const WindowHandle see_through = windows.make(100, 100, 50, 50, kWsPopup | kWsVisible,
                                                kWsExLayered | kWsExTransparent | kWsExTopmost | kWsExNoActivate);
  windows.log().clear();
  click({110, 120});
  (void)process_queued_messages();
  // Zero hit tests shows that the style alone decided; the click then falls to `layered`, not all
  // the way to `below`.
  EXPECT_EQ(windows.count(see_through, kWmNcHitTest), 0U);
  EXPECT_EQ(windows.count(see_through, kWmLButtonDown), 0U);
  EXPECT_EQ(windows.count(layered, kWmLButtonDown), 1U);
}

TEST_F(Input, ANoActivateAnswerKeepsTheActiveWindowAndTheClickStillArrives) {
  RecordingClass windows("MouseActivateTest");
  const WindowHandle palette = windows.make(200, 0, 100, 100, kWsPopup | kWsVisible);
  // Made hidden and then shown with kSwShow, which activates it; the ASSERT below makes sure of
  // that starting point.
  const WindowHandle main_window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(main_window, kSwShow);
  windows.answer([&](WindowHandle w, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (w == palette && m == kWmMouseActivate) return kMaNoActivate;
    return std::nullopt;
  });
  ASSERT_EQ(get_active_window(), main_window);
  // x 250 falls in the palette's 200 to 300 and outside the main window, which ends at 100.
  click({250, 50});
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(palette, kWmMouseActivate), 1U);
  // Refusing activation must not swallow the press: the answer is the plain no-activate one, not
  // the one that also eats the click.
  EXPECT_EQ(windows.count(palette, kWmLButtonDown), 1U);
  EXPECT_EQ(get_active_window(), main_window);
  // An empty function takes the answer away, so the same click now activates the palette. This
  // proves that the answer, not the window's styles, held activation back before.
  windows.answer({});
  click({250, 50});
  EXPECT_EQ(get_active_window(), palette);
}

TEST_F(Input, CaptureTakesMovesOutsideAndTrackingGivesOneMouseLeave) {
  RecordingClass windows("CaptureTest");
  const WindowHandle window = windows.make(100, 100, 50, 50, kWsPopup | kWsVisible, kWsExNoActivate);
  move_mouse({110, 110});
  // Tracking is asked for while the cursor is already inside; one request is good for one leave
  // message.
  ASSERT_TRUE(track_mouse_event(kTmeLeave, window));
  move_mouse({120, 120});  // still inside: nothing to leave
  move_mouse({300, 300});
  // A second move outside, which must not produce a second leave.
  move_mouse({310, 310});
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(window, kWmMouseLeave), 1U);
  // The two moves inside count, at (110, 110) and (120, 120). They were queued without a pass
  // between them and still arrive as two messages.
  EXPECT_EQ(windows.count(window, kWmMouseMove), 2U);

  windows.log().clear();
  (void)set_capture(window);
  // Far outside the window, so only the capture can bring this move to it.
  move_mouse({30, 40});
  (void)process_queued_messages();
  ASSERT_EQ(windows.count(window, kWmMouseMove), 1U);
  // Client coordinates go negative here: 30 - 100 = -70 and 40 - 100 = -60. The reader of lparam
  // therefore has to keep the sign of each 16-bit half.
  EXPECT_EQ(lparam_x(windows.log().back().lparam), -70);
  EXPECT_EQ(lparam_y(windows.log().back().lparam), -60);
  EXPECT_TRUE(release_capture());
  // Counted with no queue pass after the release, so the message is sent directly and not posted.
  EXPECT_EQ(windows.count(window, kWmCaptureChanged), 1U);
  move_mouse({31, 40});
  (void)process_queued_messages();
  // Still the one captured move, as the log has not been cleared since; the move to (31, 40) added
  // nothing.
  EXPECT_EQ(windows.count(window, kWmMouseMove), 1U);

  // A cancelled track gives nothing.
  move_mouse({110, 110});
  ASSERT_TRUE(track_mouse_event(kTmeLeave, window));
  ASSERT_TRUE(track_mouse_event(kTmeLeave | kTmeCancel, window));
  move_mouse({300, 300});
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(window, kWmMouseLeave), 0U);
}

TEST_F(Input, ALowLevelHookSeesInputFirstAndAnswering1EatsIt) {
  RecordingClass windows("HookTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  ASSERT_EQ(get_focus(), window);
  std::vector<std::uint32_t> seen;
  // Declared before the hook is set because the lambda captures it by reference and passes it to
  // call_next_hook. It has its value by the time the first key arrives.
  HookHandle hook;
  hook = set_windows_hook(HookKind::KeyboardLowLevel, [&](int code, std::uintptr_t wparam, std::intptr_t lparam) {
    const auto* event = reinterpret_cast<const KeyboardHookEvent*>(lparam);
    seen.push_back(event->virtual_key);
    // A non-zero answer stops the event here: call_next_hook is skipped and no window gets the
    // key.
    if (event->virtual_key == 'Q') return std::intptr_t{1};
    return call_next_hook(hook, code, wparam, lparam);
  });
  windows.log().clear();
  press_key('Q');
  press_key('W');
  (void)process_queued_messages();
  // press_key makes two events, down and up, and the hook sees both, also for the eaten key.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{'Q', 'Q', 'W', 'W'}));
  std::vector<std::uintptr_t> keys;
  for (const auto& h : windows.log()) {
    if (h.message == kWmKeyDown) keys.push_back(h.wparam);
  }
  EXPECT_EQ(keys, (std::vector<std::uintptr_t>{'W'}));
  EXPECT_EQ(windows.count(window, kWmChar), 1U);  // translated: 'w'
  // An eaten key leaves the key state as it was.
  key_down('Q');
  EXPECT_EQ(get_async_key_state('Q') & 0x8000, 0);
  EXPECT_TRUE(unhook_windows_hook(hook));
  // The same call as before the unhook, now with nothing to eat it.
  key_down('Q');
  // The async state moves on injection, before any message is taken. get_key_state follows only
  // once the thread has taken the message, hence the queue pass before the next check.
  EXPECT_NE(get_async_key_state('Q') & 0x8000, 0);
  (void)process_queued_messages();
  EXPECT_NE(get_key_state('Q') & 0x8000, 0);
  // The down flag is the top bit of a byte in the array, 0x80, but the top bit of a 16-bit value,
  // 0x8000, in the single-key calls.
  EXPECT_EQ(get_keyboard_state()['Q'] & 0x80, 0x80);
}

TEST_F(Input, AHookOnAnotherThreadRunsThereBeforeTheWindowSeesTheKey) {
  RecordingClass windows("CrossHookTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  std::promise<void> installed;
  std::thread::id hook_thread;
  // The hook runs on the thread that set it, and only while that thread runs a message loop, so
  // the thread has to stay in one until the key comes.
  std::thread hooker([&] {
    const auto hook = set_windows_hook(HookKind::KeyboardLowLevel, [&](int, std::uintptr_t, std::intptr_t) {
      hook_thread = std::this_thread::get_id();
      // Ends the loop after the first event, which lets the thread remove its hook and finish.
      post_quit_message(0);
      return std::intptr_t{1};
    });
    // Signalled only once the hook is in place; without the wait on this promise the key could be
    // injected too early and go straight to the window.
    installed.set_value();
    (void)run_message_loop();
    (void)unhook_windows_hook(hook);
  });
  installed.get_future().wait();
  windows.log().clear();
  // Only a press, with no release: the hook asks its loop to quit after one event.
  key_down('A');
  // The join comes before reading hook_thread, which the other thread writes without a lock.
  hooker.join();
  EXPECT_NE(hook_thread, std::this_thread::get_id());
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(window, kWmKeyDown), 0U);
  // The thread has gone with its hook: the next key goes straight on.
  key_down('B');
  (void)process_queued_messages();
  EXPECT_EQ(windows.count(window, kWmKeyDown), 1U);
}

TEST_F(Input, AMessageCarriesTheKeyStateOfItsTimeThoughTheKeysHaveMovedOnSince) {
  RecordingClass windows("KeyStateTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  std::vector<bool> shift_when_handled;
  windows.answer([&](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    // Asks for Shift at the moment of handling, when the real key has long been released.
    if (m == kWmKeyDown || m == kWmChar) shift_when_handled.push_back((get_key_state(kVkShift) & 0x8000) != 0);
    return std::nullopt;
  });
  // Shift is let go before the window's thread takes the key.
  key_down(kVkShift);
  press_key('A');
  key_up(kVkShift);
  press_key('B');
  // Clears only what the procedure has heard so far; the injected keys are still queued and
  // unaffected.
  windows.log().clear();
  (void)process_queued_messages();
  std::u16string typed;
  for (const auto& h : windows.log()) {
    if (h.message == kWmChar) typed.push_back(static_cast<char16_t>(h.wparam));
  }
  // Translation also uses the state stored with each message. With the current state, Shift being
  // up, the text would be "ab".
  EXPECT_EQ(typed, u"Ab");
  // Shift's down, A's down and its character, Shift's up, B's down and its character.
  EXPECT_EQ(shift_when_handled, (std::vector<bool>{true, true, true, false, false}));
  // The async state ignores the queue and reports the keys as they are now.
  EXPECT_EQ(get_async_key_state(kVkShift) & 0x8000, 0);
}

TEST_F(Input, ASetKeyboardStateHoldsOnThisThreadUntilItTakesItsNextInputMessage) {
  RecordingClass windows("SetKeyStateTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  std::array<std::uint8_t, 256> keys = get_keyboard_state();
  // 0x80 means down; the 0x81 given to Q adds the toggle bit 0x01.
  keys[kVkControl] = 0x80;
  keys['Q'] = 0x81;
  ASSERT_TRUE(set_keyboard_state(keys));
  EXPECT_EQ(get_key_state(kVkControl) & 0x8000, 0x8000);
  // 0x81 in the array reads back as 0x8001: bit 7 moves to bit 15 and the toggle bit stays at bit
  // 0. The cast compares the 16 bits without a sign.
  EXPECT_EQ(static_cast<std::uint16_t>(get_key_state('Q')), 0x8001);
  EXPECT_EQ(get_keyboard_state(), keys);
  EXPECT_EQ(get_async_key_state(kVkControl) & 0x8000, 0) << "the keys themselves did not move";
  // The next input message the thread takes brings the keys of its own time.
  press_key('B');
  (void)process_queued_messages();
  EXPECT_EQ(get_key_state(kVkControl) & 0x8000, 0);
  // The full value is compared, so the toggle bit set by hand must be gone as well as the down
  // bit.
  EXPECT_EQ(get_key_state('Q'), 0);
}

TEST_F(Input, AKeyStrokeCarriesItsScanCodeAndTheSystemsKeyDataInLParam) {
  RecordingClass windows("KeyStrokeTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  ASSERT_EQ(get_focus(), window);
  std::vector<KeyboardHookEvent> hooked;
  HookHandle hook;
  hook = set_windows_hook(HookKind::KeyboardLowLevel, [&](int code, std::uintptr_t wparam, std::intptr_t lparam) {
    // Copies the event out, since the pointer in lparam is only good during the call.
    hooked.push_back(*reinterpret_cast<const KeyboardHookEvent*>(lparam));
    return call_next_hook(hook, code, wparam, lparam);
  });
  // The rows run in order on one key state and depend on each other: the second A is a repeat
  // because the first is still down, and F becomes a system key because Alt was pressed in the row
  // before. Moving or dropping a row changes what later rows should expect.
  const struct {
    std::uint32_t key;
    std::uint32_t scan;
    bool extended;
    bool down;
    std::uint32_t message;
    // For the release of Left, 0xC14B0001 is made of 0x80000000 for a release, 0x40000000 for a
    // key that was down before, 0x01000000 for an extended key, scan code 0x4B in bits 16 to 23
    // and a repeat count of 1. Rows with Alt held add 0x20000000.
    std::uint32_t lparam;
    // F released under Alt gives 0xB0, which is 0x80 + 0x20 + 0x10.
    std::uint32_t hook_flags;  // LLKHF_*: extended 0x01, injected 0x10, Alt down 0x20, up 0x80
  } cases[] = {
      {'A', 0x1E, false, true, kWmKeyDown, 0x001E0001, 0x10},
      {'A', 0x1E, false, true, kWmKeyDown, 0x401E0001, 0x10},  // held: the key was down before
      {'A', 0x1E, false, false, kWmKeyUp, 0xC01E0001, 0x90},
      {kVkLeft, 0x4B, true, true, kWmKeyDown, 0x014B0001, 0x11},
      {kVkLeft, 0x4B, true, false, kWmKeyUp, 0xC14B0001, 0x91},
      {kVkMenu, 0x38, false, true, kWmSysKeyDown, 0x20380001, 0x30},
      {'F', 0x21, false, true, kWmSysKeyDown, 0x20210001, 0x30},
      {'F', 0x21, false, false, kWmSysKeyUp, 0xE0210001, 0xB0},
      {kVkMenu, 0x38, false, false, kWmSysKeyUp, 0xC0380001, 0x90},  // Alt no longer held
      {kVkControl, 0x1D, false, true, kWmKeyDown, 0x001D0001, 0x10},
      {kVkMenu, 0x38, false, true, kWmKeyDown, 0x00380001, 0x30},  // Ctrl+Alt: no system key
      {kVkMenu, 0x38, false, false, kWmKeyUp, 0xC0380001, 0x90},
      {kVkControl, 0x1D, false, false, kWmKeyUp, 0xC01D0001, 0x90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "key 0x" << c.key << " lparam 0x" << c.lparam);
    windows.log().clear();
    hooked.clear();
    key_stroke(c.key, c.scan, c.extended, c.down);
    (void)process_queued_messages();
    ASSERT_FALSE(windows.log().empty());
    // Takes the first message, since a key press such as A's can be followed by its character
    // message.
    const testdata::Heard& heard = windows.log().front();
    EXPECT_EQ(heard.message, c.message);
    EXPECT_EQ(heard.wparam, c.key);
    // Widening to 64 bits checks that releases are not sign-extended: 0xC01E0001 must arrive as
    // that positive value, without ones in the upper half.
    EXPECT_EQ(static_cast<std::uint64_t>(heard.lparam), c.lparam);
    ASSERT_EQ(hooked.size(), 1U);
    EXPECT_EQ(hooked[0].scan_code, c.scan);
    EXPECT_EQ(hooked[0].flags, c.hook_flags);
  }
  EXPECT_TRUE(unhook_windows_hook(hook));

  // The keys injected without a scan code keep their plain key data.
  windows.log().clear();
  key_down('Q');
  (void)process_queued_messages();
  ASSERT_FALSE(windows.log().empty());
  // Only the repeat count of 1 is left; scan code and flag bits are all zero.
  EXPECT_EQ(windows.log().front().lparam, 0x00000001);
  key_up('Q');
}

TEST_F(Input, KeyStrokesMoveTheKeyStateAndEachPressOfCapsOrNumLockTogglesIt) {
  RecordingClass windows("KeyStrokeStateTest");
  const WindowHandle window = windows.make(0, 0, 100, 100, kWsPopup);
  (void)show_window(window, kSwShow);
  // Relies on SetUp having cleared the toggles: the first press is expected to switch each key on.
  for (const std::uint32_t key : {kVkCapital, kVkNumLock}) {
    SCOPED_TRACE(key);
    // The first stroke carries a scan code and the later ones pass 0, so toggling has to follow
    // from the virtual key alone.
    key_stroke(key, key == kVkCapital ? 0x3A : 0x45, false, true);
    EXPECT_EQ(get_async_key_state(key) & 0x8000, 0x8000);
    (void)process_queued_messages();
    EXPECT_EQ(static_cast<std::uint16_t>(get_key_state(key)), 0x8001) << "down and toggled on";
    key_stroke(key, 0, false, false);
    (void)process_queued_messages();
    EXPECT_EQ(get_key_state(key), 0x0001) << "up, still on";
    key_stroke(key, 0, false, true);
    key_stroke(key, 0, false, false);
    (void)process_queued_messages();
    EXPECT_EQ(get_key_state(key), 0x0000) << "the second press toggles it off";
  }
}

TEST_F(Input, ThreadHooksSeeWhatTheirThreadTakesAndSends) {
  RecordingClass windows("ThreadHookTest");
  const WindowHandle window = windows.make(0, 0, 10, 10);
  // Hooks and window procedure write to this one list, so it shows their order relative to each
  // other.
  std::vector<std::string> seen;
  HookHandle get_hook;
  get_hook = set_windows_hook(HookKind::GetMessage, [&](int code, std::uintptr_t wparam, std::intptr_t lparam) {
    auto* message = reinterpret_cast<WindowMessage*>(lparam);
    seen.push_back("get " + std::to_string(message->message - kWmUser));
    // The hook gets a pointer to the message itself, before dispatch, so the procedure sees 99
    // where 1 was posted.
    if (message->message == kWmUser + 1) message->wparam = 99;  // a hook may change what it hands on
    return call_next_hook(get_hook, code, wparam, lparam);
  });
  const HookHandle before = set_windows_hook(HookKind::CallWndProc, [&](int, std::uintptr_t, std::intptr_t lparam) {
    seen.push_back("send " + std::to_string(reinterpret_cast<const SentMessage*>(lparam)->message - kWmUser));
    return std::intptr_t{0};
  });
  const HookHandle after = set_windows_hook(HookKind::CallWndProcRet, [&](int, std::uintptr_t, std::intptr_t lparam) {
    seen.push_back("answered " + std::to_string(reinterpret_cast<const SentMessageResult*>(lparam)->result));
    return std::intptr_t{0};
  });
  windows.answer([&](WindowHandle, std::uint32_t m, std::uintptr_t wp, std::intptr_t) -> std::optional<std::intptr_t> {
    // Only the posted message is noted here; the sent one leaves its trace through the two send
    // hooks.
    if (m == kWmUser + 1) seen.push_back("procedure " + std::to_string(wp));
    if (m == kWmUser + 2) return 5;
    return std::nullopt;
  });
  ASSERT_TRUE(post_message(window, kWmUser + 1, 1, 0));
  (void)process_queued_messages();
  EXPECT_EQ(send_message(window, kWmUser + 2, 0, 0), 5);
  // The posted message passes the get hook but neither send hook, and the sent one the reverse,
  // which gives four entries and no more.
  EXPECT_EQ(seen, (std::vector<std::string>{"get 1", "procedure 99", "send 2", "answered 5"}));
  for (const HookHandle hook : {get_hook, before, after}) EXPECT_TRUE(unhook_windows_hook(hook));
  seen.clear();
  EXPECT_EQ(send_message(window, kWmUser + 2, 0, 0), 5);
  // The procedure adds nothing for this message, so an empty list means that all three hooks are
  // gone.
  EXPECT_TRUE(seen.empty());
}

TEST_F(Input, DraggingTheCaptionRunsTheMoveLoopWhoseWindowCanAdjustEachStep) {
  RecordingClass windows("MoveLoopTest");
  const WindowHandle window = windows.make(100, 100, 200, 40, kWsPopup | kWsVisible, kWsExNoActivate);
  windows.answer([](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t lp) -> std::optional<std::intptr_t> {
    // Every point counts as caption, so a left press anywhere in the window starts the move.
    if (m == kWmNcHitTest) return kHtCaption;
    if (m == kWmMoving) {
      // Keeps the window on a 10-pixel grid.
      auto* rect = reinterpret_cast<WindowRect*>(lp);
      // The width has to be read before `left` changes, or it would grow by what the rounding took
      // off.
      const std::int32_t w = rect->width();
      // Integer division drops the last digit: 137 / 10 * 10 = 130.
      rect->left = rect->left / 10 * 10;
      rect->right = rect->left + w;
      return 1;
    }
    return std::nullopt;
  });
  windows.log().clear();
  move_mouse({150, 110});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  move_mouse({187, 130});
  (void)process_queued_messages();
  // The cursor moved by (37, 20), so the proposed rectangle is {137, 120, 337, 160}. The handler
  // pulls left back to 130 and sets right to 130 + 200 = 330.
  EXPECT_EQ(get_window_rect(window), (WindowRect{130, 120, 330, 160}));
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  // One message of each kind in this order: the single mouse move makes a single step, and the
  // button release closes the loop.
  EXPECT_EQ(windows.heard(window, {kWmEnterSizeMove, kWmMoving, kWmMove, kWmExitSizeMove}),
            (std::vector<std::uint32_t>{kWmEnterSizeMove, kWmMoving, kWmMove, kWmExitSizeMove}));
  EXPECT_EQ(get_capture(), std::nullopt);

  // WM_CANCELMODE ends a loop in the middle.
  windows.log().clear();
  // The window now covers y 120 to 160, so the press has to be lower than the first one to hit it.
  move_mouse({150, 130});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  (void)send_message(window, kWmCancelMode, 0, 0);
  EXPECT_EQ(windows.count(window, kWmExitSizeMove), 1U);
  move_mouse({400, 400});
  (void)process_queued_messages();
  // The button is still down, yet the large move drags nothing, because the loop is over.
  EXPECT_EQ(windows.count(window, kWmMoving), 0U);
}

TEST_F(Input, TwoPressesWithinTheDoubleClickTimeOfADoubleClickClassGiveADoubleClick) {
  RecordingClass windows("DoubleClickTest", kCsDblClks);
  const WindowHandle window = windows.make(0, 0, 50, 50, kWsPopup | kWsVisible, kWsExNoActivate);
  click({10, 10});
  // Exactly the limit still counts as a double-click, and the one-pixel shift of the next click is
  // tolerated.
  advance_window_clock(kDoubleClickMs);
  click({11, 10});
  // One millisecond over the limit, so the third press is an ordinary one.
  advance_window_clock(kDoubleClickMs + 1);
  click({11, 10});
  (void)process_queued_messages();
  // The queue is run only after all three clicks, so the result must rest on the time of each
  // press, not on when its message is taken.
  EXPECT_EQ(windows.count(window, kWmLButtonDblClk), 1U);
  EXPECT_EQ(windows.count(window, kWmLButtonDown), 2U);
}

TEST_F(Input, EachWheelReachesTheWindowUnderTheCursorAsItsOwnMessageWithItsSignedDelta) {
  RecordingClass windows("WheelTest");
  const WindowHandle left = windows.make(0, 0, 50, 50, kWsPopup | kWsVisible, kWsExNoActivate);
  const WindowHandle right = windows.make(60, 0, 50, 50, kWsPopup | kWsVisible, kWsExNoActivate);
  (void)process_queued_messages();
  windows.log().clear();
  move_mouse({10, 10});
  // The queue is not run until the cursor has moved on to the right window. The turn must still go
  // to the left one, where the cursor was when it happened.
  wheel(-120);
  move_mouse({70, 10});
  horizontal_wheel(240);
  (void)process_queued_messages();
  std::vector<std::pair<std::uint32_t, std::int16_t>> turns;
  std::vector<WindowHandle> targets;
  for (const auto& h : windows.log()) {
    if (h.message != kWmMouseWheel && h.message != kWmMouseHWheel) continue;
    // The delta is the high half of wparam. For -120 that is 0xFF88, and the last cast to a signed
    // 16-bit type brings the minus sign back.
    turns.emplace_back(h.message, static_cast<std::int16_t>(static_cast<std::uint16_t>(h.wparam >> 16)));
    targets.push_back(h.window);
  }
  EXPECT_EQ(turns, (std::vector<std::pair<std::uint32_t, std::int16_t>>{{kWmMouseWheel, -120}, {kWmMouseHWheel, 240}}));
  EXPECT_EQ(targets, (std::vector<WindowHandle>{left, right}));
}

}  // namespace
}  // namespace tavn
