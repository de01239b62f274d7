// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_timers.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

TEST(WindowStacking, TopmostWindowsStayAboveAndEachStepKeepsItsOrder) {
  RecordingClass windows("StackTest");
  const WindowHandle a = windows.make(0, 0, 100, 100, kWsPopup | kWsVisible, kWsExNoActivate);
  const WindowHandle b = windows.make(0, 0, 100, 100, kWsPopup | kWsVisible, kWsExNoActivate | kWsExTopmost);
  const WindowHandle c = windows.make(0, 0, 100, 100, kWsPopup | kWsVisible, kWsExNoActivate);
  using Order = std::vector<WindowHandle>;
  struct Step {
    const char* what;
    WindowHandle window;
    ZPlace place;
    WindowHandle after;
    Order expected;
  };
  const Step steps[] = {
      {"as made", {}, ZPlace::Keep, {}, {b, c, a}},
      // Raised after the topmost one, a plain window still stays below it.
      {"raise a", a, ZPlace::Top, {}, {b, a, c}},
      {"c topmost", c, ZPlace::Topmost, {}, {c, b, a}},
      {"b no longer topmost", b, ZPlace::NoTopmost, {}, {c, b, a}},
      {"b to the bottom", b, ZPlace::Bottom, {}, {c, a, b}},
      {"a below b", a, ZPlace::After, b, {c, b, a}},
      // A plain window placed after nothing in particular cannot climb above the topmost band.
      {"b after nothing", b, ZPlace::After, WindowHandle{}, {c, a, b}},
  };
  for (const Step& step : steps) {
    if (step.window.value != 0) {
      ASSERT_TRUE(set_window_pos(step.window, step.place, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate,
                                 step.after));
    }
    EXPECT_EQ(top_level_windows(), step.expected) << step.what;
  }
}

TEST(WindowGeometry, MovesAndSizesSendPosChangedThenMoveAndSize) {
  RecordingClass windows("MoveTest");
  const WindowHandle window = windows.make(10, 10, 100, 50, kWsPopup, kWsExNoActivate);
  windows.log().clear();
  ASSERT_TRUE(set_window_pos(window, ZPlace::Keep, 40, 30, 200, 80, kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(windows.heard(window, {kWmWindowPosChanged, kWmMove, kWmSize}),
            (std::vector<std::uint32_t>{kWmWindowPosChanged, kWmMove, kWmSize}));
  EXPECT_EQ(get_window_rect(window), (WindowRect{40, 30, 240, 110}));
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, 200, 80}));
  EXPECT_EQ(client_to_screen(window, {5, 6}), (WindowPoint{45, 36}));
  EXPECT_EQ(screen_to_client(window, {45, 36}), (WindowPoint{5, 6}));
  // A move alone sends no WM_SIZE.
  windows.log().clear();
  ASSERT_TRUE(set_window_pos(window, ZPlace::Keep, 50, 30, 0, 0, kSwpNoZOrder | kSwpNoSize | kSwpNoActivate));
  EXPECT_EQ(windows.count(window, kWmSize), 0U);
  EXPECT_EQ(windows.count(window, kWmMove), 1U);
  // A child stands at its parent's client origin.
  const WindowHandle child = windows.make(3, 4, 10, 10, kWsChild | kWsVisible, 0, window);
  EXPECT_EQ(get_window_rect(child), (WindowRect{53, 34, 63, 44}));
  EXPECT_EQ(map_window_point(child, window, {1, 1}), (WindowPoint{4, 5}));
  EXPECT_TRUE(set_window_region(window, WindowRegion{{0, 0, 200, 80}, 16, 16}));
  EXPECT_EQ(window_region(window), (WindowRegion{{0, 0, 200, 80}, 16, 16}));
}

// As on Windows: a call on a window that is gone leaves ERROR_INVALID_WINDOW_HANDLE, while killing
// an id that was never set fails without an error of its own.
TEST(WindowGeometry, CallsOnAGoneWindowLeaveTheInvalidHandleError) {
  RecordingClass windows("GoneTest");
  const WindowHandle live = windows.make(0, 0, 10, 10);
  const WindowHandle gone = windows.make(0, 0, 10, 10);
  ASSERT_TRUE(destroy_window(gone));
  set_last_error(0);
  EXPECT_FALSE(set_window_pos(gone, ZPlace::Top, 0, 0, 5, 5, 0));
  EXPECT_EQ(get_last_error(), kErrorInvalidWindowHandle);
  set_last_error(0);
  EXPECT_FALSE(kill_timer(gone, 1));
  EXPECT_EQ(get_last_error(), kErrorInvalidWindowHandle);
  set_last_error(0);
  EXPECT_FALSE(kill_timer(live, 1));
  EXPECT_EQ(get_last_error(), 0U);
}

TEST(WindowActivation, ANoActivatePopupShownWithoutActivationLeavesFocusAndForeground) {
  RecordingClass windows("ActivateTest");
  const WindowHandle main_window = windows.make(0, 0, 300, 300, kWsPopup);
  (void)show_window(main_window, kSwShow);
  ASSERT_EQ(get_active_window(), main_window);
  ASSERT_EQ(get_focus(), main_window);
  ASSERT_EQ(get_foreground_window(), main_window);

  const WindowHandle popup = windows.make(10, 10, 100, 40, kWsPopup, kWsExNoActivate | kWsExTopmost | kWsExLayered);
  windows.log().clear();
  EXPECT_FALSE(show_window(popup, kSwShowNoActivate));
  EXPECT_TRUE(is_window_visible(popup));
  EXPECT_EQ(windows.count(popup, kWmShowWindow), 1U);
  EXPECT_EQ(get_active_window(), main_window);
  EXPECT_EQ(get_focus(), main_window);
  EXPECT_EQ(get_foreground_window(), main_window);
  EXPECT_EQ(windows.count(main_window, kWmKillFocus), 0U);
  // Even SW_SHOW and SetForegroundWindow do not activate a WS_EX_NOACTIVATE window.
  (void)show_window(popup, kSwShow);
  EXPECT_FALSE(set_foreground_window(popup));
  EXPECT_EQ(get_active_window(), main_window);

  EXPECT_TRUE(show_window(popup, kSwHide));
  EXPECT_FALSE(is_window_visible(popup));
  // Another program in front: ours is no longer active, and the caret follow reads its record.
  set_foreign_foreground(ForeignForeground{"notepad.exe", 4242, 0x1000, 0x1001, {5, 6, 7, 26}, {100, 200}});
  EXPECT_EQ(get_active_window(), std::nullopt);
  const auto info = get_gui_thread_info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->focus, WindowHandle{0x1001});
  EXPECT_EQ(info->caret, (WindowRect{5, 6, 7, 26}));
  set_foreign_foreground(std::nullopt);
  EXPECT_EQ(get_foreground_window(), std::nullopt);
}

TEST(WindowTimers, AnOverdueTimerGivesOneMessageNeverABacklog) {
  use_manual_window_clock();
  RecordingClass windows("TimerTest");
  const WindowHandle window = windows.make(0, 0, 10, 10);
  ASSERT_TRUE(set_timer(window, 7, 250));
  advance_window_clock(249);
  EXPECT_EQ(process_queued_messages(), 0U);
  advance_window_clock(751);  // four intervals overdue
  EXPECT_EQ(process_queued_messages(), 1U);
  EXPECT_EQ(windows.count(window, kWmTimer), 1U);
  EXPECT_EQ(windows.log().back().wparam, 7U);
  advance_window_clock(250);
  EXPECT_EQ(process_queued_messages(), 1U);

  ASSERT_TRUE(kill_timer(window, 7));
  advance_window_clock(1000);
  EXPECT_EQ(process_queued_messages(), 0U);
  EXPECT_FALSE(kill_timer(window, 7));

  // A timer of a destroyed window never fires, even one already due.
  const WindowHandle gone = windows.make(0, 0, 10, 10);
  ASSERT_TRUE(set_timer(gone, 1, 100));
  advance_window_clock(500);
  ASSERT_TRUE(destroy_window(gone));
  EXPECT_EQ(process_queued_messages(), 0U);
  EXPECT_EQ(windows.count(gone, kWmTimer), 0U);
  use_steady_window_clock();
}

TEST(WindowTimers, AWaitingLoopWakesWhenTheManualClockPassesItsTimer) {
  use_manual_window_clock();
  std::promise<WindowHandle> made;
  std::thread loop([&made] {
    auto window = create_window([](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      if (message == kWmTimer) post_quit_message(3);
      return 0;
    });
    (void)set_timer(window, 1, 50);
    made.set_value(window);
    EXPECT_EQ(run_message_loop(), 3);
  });
  (void)made.get_future().get();
  advance_window_clock(50);
  loop.join();
  use_steady_window_clock();
}

TEST(WindowMessages, SentPostedQuitPaintThenTimerAndANestedLoopSeesTheReposterQuit) {
  use_manual_window_clock();
  RecordingClass windows("OrderOfMessages");
  const WindowHandle window = windows.make(0, 0, 20, 20);
  ASSERT_TRUE(set_timer(window, 1, 10));
  advance_window_clock(10);
  ASSERT_TRUE(invalidate_rect(window, std::nullopt, false));
  ASSERT_TRUE(post_message(window, kWmUser, 0, 0));
  post_quit_message(9);
  windows.log().clear();
  std::vector<std::uint32_t> taken;
  WindowMessage message;
  // The quit comes after what was posted before it, and WM_PAINT and WM_TIMER wait behind it.
  while (get_message(message)) {
    taken.push_back(message.message);
    (void)dispatch_message(message);
  }
  EXPECT_EQ(taken, (std::vector<std::uint32_t>{kWmUser}));
  EXPECT_EQ(message.wparam, 9U);
  while (peek_message(message, true)) {
    taken.push_back(message.message);
    (void)dispatch_message(message);
  }
  EXPECT_EQ(taken, (std::vector<std::uint32_t>{kWmUser, kWmPaint, kWmTimer}));

  // A modal loop inside a procedure takes the quit, posts it again, and the outer loop ends on it.
  windows.answer([](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
    if (m != kWmUser + 1) return std::nullopt;
    WindowMessage inner;
    while (get_message(inner)) (void)dispatch_message(inner);
    post_quit_message(static_cast<int>(inner.wparam));
    return 0;
  });
  ASSERT_TRUE(kill_timer(window, 1));
  ASSERT_TRUE(post_message(window, kWmUser + 1, 0, 0));
  post_quit_message(4);
  EXPECT_EQ(run_message_loop(), 4);
  use_steady_window_clock();
}

}  // namespace
}  // namespace tavn
