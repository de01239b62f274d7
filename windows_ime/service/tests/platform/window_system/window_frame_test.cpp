// SPDX-License-Identifier: Apache-2.0
// The frame model of overlapped windows: AdjustWindowRectEx and the default WM_NCCALCSIZE agree,
// a procedure that answers WM_NCCALCSIZE itself gets the client area it leaves, maximising puts
// the sizing border outside the work area, the default hit test finds the frame's parts, and the
// size loop that a press on an edge starts stays within WM_GETMINMAXINFO's track sizes.
#include "platform/window_system/window_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../dirs/scoped_env.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_menu.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

constexpr std::uint32_t kOverlapped = kWsOverlappedWindow;

// One monitor of 1920 × 1080 at the DPI given, with its task bar.
class FrameTest : public ::testing::Test {
 protected:
  void use_monitor_dpi(std::uint32_t dpi) {
    monitors_.reset();
    const std::string layout = "1920x1080@" + std::to_string(dpi);
    monitors_.emplace("TAVN_MONITORS", layout.c_str());
    reload_monitors_from_environment();
  }
  void SetUp() override {
    use_manual_window_clock();
    reset_key_state();
    use_monitor_dpi(96);
  }
  void TearDown() override {
    (void)release_capture();
    use_steady_window_clock();
    monitors_.reset();
    reload_monitors_from_environment();
  }

  static WindowRect work_area() { return monitor_info(enum_display_monitors().front()).value().work; }

  std::optional<testdata::ScopedEnv> monitors_;
};

struct FrameCase {
  std::uint32_t dpi;
  std::int32_t border;
  WindowRect client;
  std::int32_t window_width;
  std::int32_t window_bottom;  // the settings window's height: the client plus the bottom frame
};

TEST_F(FrameTest, AdjustWindowRectExAddsTheBorderOnThreeSidesAndTheCaptionAboveAtEachDpi) {
  const FrameCase cases[] = {
      {96, 8, {0, 0, 1000, 720}, 1016, 728},
      {120, 10, {0, 0, 1250, 900}, 1270, 910},
      {144, 12, {0, 0, 1500, 1080}, 1524, 1092},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(sizing_border(c.dpi), c.border);
    WindowRect for_dpi = c.client;
    ASSERT_TRUE(adjust_window_rect_ex_for_dpi(for_dpi, kOverlapped, false, 0, c.dpi));
    EXPECT_EQ(for_dpi.width(), c.window_width);
    EXPECT_EQ(for_dpi.bottom, c.window_bottom);
    EXPECT_EQ(for_dpi.left, -c.border);
    EXPECT_EQ(for_dpi.top, -(caption_height(c.dpi) + c.border));

    // Without a DPI of its own it takes the system's, the primary monitor's.
    use_monitor_dpi(c.dpi);
    WindowRect at_system = c.client;
    ASSERT_TRUE(adjust_window_rect_ex(at_system, kOverlapped, false, 0));
    EXPECT_EQ(at_system, for_dpi);
  }
  EXPECT_EQ(caption_height(96), 23);
  // The system never frames below 100 %.
  EXPECT_EQ(sizing_border(72), 8);
  EXPECT_EQ(caption_height(48), 23);
  EXPECT_EQ(caption_height(120), 29);  // 28.75
  EXPECT_EQ(caption_height(144), 35);  // 34.5, half away from zero
}

TEST_F(FrameTest, OnlyTheFrameStylesTakeRoom) {
  EXPECT_EQ(frame_insets(kWsPopup, false, 96), (FrameInsets{}));
  EXPECT_EQ(frame_insets(kWsPopup | kWsThickFrame, false, 96), (FrameInsets{8, 8, 8, 8}));
  EXPECT_EQ(frame_insets(kWsPopup | kWsCaption, false, 96), (FrameInsets{0, 23, 0, 0}));
  EXPECT_EQ(frame_insets(kWsPopup | kWsBorder, false, 96), (FrameInsets{}));
  EXPECT_EQ(frame_insets(kOverlapped, true, 96), (FrameInsets{8, 51, 8, 8}));
  WindowRect rect{0, 0, 10, 10};
  EXPECT_FALSE(adjust_window_rect_ex_for_dpi(rect, kOverlapped, false, 0, 0));
  EXPECT_EQ(rect, (WindowRect{0, 0, 10, 10}));
}

TEST_F(FrameTest, TheDefaultClientAreaIsTheWindowLessTheFrameAtItsMonitorsDpi) {
  use_monitor_dpi(120);
  RecordingClass windows("DefaultFrameWindow");
  const WindowHandle window = windows.make(100, 50, 1270, 949, kOverlapped);
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, 1250, 900}));
  EXPECT_EQ(client_to_screen(window, {0, 0}), (WindowPoint{110, 50 + 29 + 10}));
  EXPECT_EQ(screen_to_client(window, {110, 89}), (WindowPoint{0, 0}));
  // WM_SIZE tells the client's size, at creation and after a resize.
  const auto sizes = [&] {
    std::vector<std::intptr_t> out;
    for (const auto& h : windows.log()) {
      if (h.window == window && h.message == kWmSize) out.push_back(h.lparam);
    }
    return out;
  };
  EXPECT_EQ(sizes(), (std::vector<std::intptr_t>{make_point_lparam(1250, 900)}));
  ASSERT_TRUE(set_window_pos(window, ZPlace::Keep, 0, 0, 520, 449, kSwpNoMove | kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, 500, 400}));
  EXPECT_EQ(sizes().back(), make_point_lparam(500, 400));
  // A child stands at its parent's client origin, not its window's.
  const WindowHandle child = windows.make(5, 6, 20, 20, kWsChild | kWsVisible, 0, window);
  EXPECT_EQ(get_window_rect(child), (WindowRect{115, 95, 135, 115}));
  // A popup has no frame: its client area is the whole window.
  const WindowHandle popup = windows.make(0, 0, 30, 40, kWsPopup);
  EXPECT_EQ(get_client_rect(popup), (WindowRect{0, 0, 30, 40}));
}

TEST_F(FrameTest, AMessageOnlyWindowHearsNoNcCalcSizeAndIsClientAreaAllOver) {
  int asked = 0;
  const WindowHandle window = create_window([&](std::uint32_t m, std::uintptr_t, std::intptr_t) {
    if (m == kWmNcCalcSize) ++asked;
    return std::intptr_t{0};
  });
  ASSERT_TRUE(set_window_pos(window, ZPlace::Keep, 0, 0, 200, 100, kSwpNoMove | kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, 200, 100}));
  EXPECT_EQ(asked, 0);
  (void)destroy_window(window);
}

// A procedure that takes the caption away as the settings window does: the client top goes back
// to the window top, and while maximised one border lower, where the monitor starts.
std::optional<std::intptr_t> without_caption(WindowHandle w, std::uint32_t m, std::uintptr_t, std::intptr_t lp) {
  if (m != kWmNcCalcSize) return std::nullopt;
  auto* rect = reinterpret_cast<WindowRect*>(lp);
  const WindowRect proposed = *rect;
  (void)def_window_proc(w, m, 1, lp);
  rect->top = proposed.top + (is_zoomed(w) ? proposed.bottom - rect->bottom : 0);
  return 0;
}

TEST_F(FrameTest, AProcedureThatAnswersNcCalcSizeGetsTheClientAreaItLeaves) {
  RecordingClass windows("NoCaptionWindow");
  windows.answer(without_caption);
  const WindowHandle window = windows.make(100, 100, 1016, 728, kOverlapped);
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, 1000, 720}));
  EXPECT_EQ(client_to_screen(window, {0, 0}), (WindowPoint{108, 100}));
  // The creation asks with one rectangle, a resize with the rectangles before.
  std::vector<std::uintptr_t> asked;
  for (const auto& h : windows.log()) {
    if (h.message == kWmNcCalcSize) asked.push_back(h.wparam);
  }
  EXPECT_EQ(asked, (std::vector<std::uintptr_t>{0}));
  // SWP_FRAMECHANGED asks again though the size stays.
  windows.log().clear();
  ASSERT_TRUE(set_window_pos(window, ZPlace::Keep, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpFrameChanged));
  EXPECT_EQ(windows.heard(window, {kWmNcCalcSize, kWmSize}), (std::vector<std::uint32_t>{kWmNcCalcSize, kWmSize}));
}

TEST_F(FrameTest, MaximisingPutsTheBorderOutsideTheWorkAreaAndRestoringPutsTheWindowBack) {
  use_monitor_dpi(144);
  RecordingClass windows("MaximisedWindow");
  windows.answer(without_caption);
  const WindowHandle window = windows.make(200, 100, 1524, 1092, kOverlapped | kWsVisible);
  EXPECT_FALSE(is_zoomed(window));
  windows.log().clear();
  (void)show_window(window, kSwMaximize);
  const WindowRect work = work_area();
  EXPECT_TRUE(is_zoomed(window));
  EXPECT_EQ(get_window_rect(window), (WindowRect{work.left - 12, work.top - 12, work.right + 12, work.bottom + 12}));
  // Without its caption the client area is the work area itself.
  const WindowPoint origin = client_to_screen(window, {0, 0}).value();
  EXPECT_EQ(origin, (WindowPoint{work.left, work.top}));
  EXPECT_EQ(get_client_rect(window), (WindowRect{0, 0, work.width(), work.height()}));
  EXPECT_EQ(windows.heard(window, {kWmGetMinMaxInfo}).size(), 1U);
  bool told_maximised = false;
  for (const auto& h : windows.log()) told_maximised |= h.message == kWmSize && h.wparam == kSizeMaximized;
  EXPECT_TRUE(told_maximised);

  // A minimised maximised window comes back maximised; restoring once more ends the maximising.
  (void)show_window(window, kSwMinimize);
  (void)show_window(window, kSwRestore);
  EXPECT_TRUE(is_zoomed(window));
  EXPECT_FALSE(is_iconic(window));
  (void)show_window(window, kSwRestore);
  EXPECT_FALSE(is_zoomed(window));
  EXPECT_EQ(get_window_rect(window), (WindowRect{200, 100, 1724, 1192}));
}

struct HitCase {
  WindowPoint point;
  std::intptr_t hit;
};

TEST_F(FrameTest, TheDefaultHitTestFindsTheEdgesTheCornersAndTheCaption) {
  RecordingClass windows("HitFrameWindow");
  // Window 100..516 × 100..451: border 8, caption 23, client 108..508 × 131..443.
  const WindowHandle window = windows.make(100, 100, 416, 351, kOverlapped | kWsVisible);
  const HitCase cases[] = {
      {{103, 103}, kHtTopLeft},     {{300, 103}, kHtTop},        {{512, 103}, kHtTopRight},
      {{103, 300}, kHtLeft},        {{512, 300}, kHtRight},      {{103, 447}, kHtBottomLeft},
      {{300, 447}, kHtBottom},      {{512, 447}, kHtBottomRight}, {{300, 120}, kHtCaption},
      {{300, 300}, kHtClient},      {{99, 300}, kHtNowhere},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    EXPECT_EQ(send_message(window, kWmNcHitTest, 0, make_point_lparam(c.point.x, c.point.y)), c.hit);
  }
  // Maximised, no edge sizes the window.
  (void)show_window(window, kSwMaximize);
  const WindowRect rect = get_window_rect(window).value();
  EXPECT_EQ(send_message(window, kWmNcHitTest, 0, make_point_lparam(rect.left + 2, rect.top + 40)), kHtBorder);
}

TEST_F(FrameTest, MouseInputOverTheFrameArrivesAsNonClientMessagesWithTheirCode) {
  RecordingClass windows("NonClientInputWindow");
  const WindowHandle window = windows.make(100, 100, 416, 351, kOverlapped | kWsVisible);
  (void)process_queued_messages();
  windows.log().clear();
  move_mouse({300, 103});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();  // HTTOP starts the size loop, which takes the release
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(get_capture(), std::nullopt);
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> non_client;
  for (const auto& h : windows.log()) {
    if (h.window != window) continue;
    if (h.message == kWmNcMouseMove || h.message == kWmNcLButtonDown || h.message == kWmNcLButtonUp) {
      non_client.emplace_back(h.message, h.wparam);
    }
  }
  EXPECT_EQ(non_client, (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{
                            {kWmNcMouseMove, kHtTop}, {kWmNcLButtonDown, kHtTop}}));

  // Outside the loop: a move and a release over the caption, then leaving the frame tracked.
  windows.log().clear();
  move_mouse({300, 120});
  ASSERT_TRUE(track_mouse_event(kTmeLeave | kTmeNonClient, window));
  mouse_up(MouseButton::Left);
  move_mouse({300, 300});
  (void)process_queued_messages();
  EXPECT_EQ(windows.heard(window, {kWmNcMouseMove, kWmNcLButtonUp, kWmNcMouseLeave, kWmMouseMove}),
            (std::vector<std::uint32_t>{kWmNcMouseMove, kWmNcLButtonUp, kWmNcMouseLeave, kWmMouseMove}));
  for (const auto& h : windows.log()) {
    if (h.message == kWmNcMouseMove || h.message == kWmNcLButtonUp) EXPECT_EQ(h.wparam, static_cast<std::uintptr_t>(kHtCaption));
  }
}

TEST_F(FrameTest, DraggingTheTopEdgeSizesTheWindowDownToItsMinimumTrackSize) {
  RecordingClass windows("SizeLoopWindow");
  windows.answer([](WindowHandle, std::uint32_t m, std::uintptr_t, std::intptr_t lp) -> std::optional<std::intptr_t> {
    if (m != kWmGetMinMaxInfo) return std::nullopt;
    auto* info = reinterpret_cast<MinMaxInfo*>(lp);
    info->min_track_size = WindowPoint{300, 200};
    info->max_track_size = WindowPoint{700, 500};
    return 0;
  });
  const WindowHandle window = windows.make(100, 100, 416, 351, kOverlapped | kWsVisible);
  (void)process_queued_messages();
  windows.log().clear();
  move_mouse({300, 103});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  move_mouse({300, 153});  // 50 down: 301 high
  (void)process_queued_messages();
  EXPECT_EQ(get_window_rect(window), (WindowRect{100, 150, 516, 451}));
  move_mouse({300, 400});  // far past the minimum: the bottom stays, 200 high
  (void)process_queued_messages();
  EXPECT_EQ(get_window_rect(window), (WindowRect{100, 251, 516, 451}));
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(get_capture(), std::nullopt);
  EXPECT_EQ(windows.heard(window, {kWmEnterSizeMove, kWmExitSizeMove}),
            (std::vector<std::uint32_t>{kWmEnterSizeMove, kWmExitSizeMove}));
  EXPECT_EQ(windows.count(window, kWmGetMinMaxInfo), 1U);
  std::vector<std::uintptr_t> edges;
  for (const auto& h : windows.log()) {
    if (h.message == kWmSizing) edges.push_back(h.wparam);
  }
  EXPECT_EQ(edges, (std::vector<std::uintptr_t>{3, 3}));  // WMSZ_TOP
  EXPECT_GE(windows.count(window, kWmSize), 2U);

  // The bottom-right corner grows the window up to its maximum track size.
  move_mouse({512, 447});
  mouse_down(MouseButton::Left);
  (void)process_queued_messages();
  move_mouse({1500, 1000});
  (void)process_queued_messages();
  mouse_up(MouseButton::Left);
  (void)process_queued_messages();
  EXPECT_EQ(get_window_rect(window), (WindowRect{100, 251, 800, 751}));
}

TEST_F(FrameTest, TheSystemCommandsCloseMinimiseMaximiseAndRestore) {
  RecordingClass windows("SysCommandWindow");
  const WindowHandle window = windows.make(100, 100, 416, 351, kOverlapped | kWsVisible);
  EXPECT_EQ(send_message(window, kWmSysCommand, kScMaximize, 0), 0);
  EXPECT_TRUE(is_zoomed(window));
  (void)send_message(window, kWmSysCommand, kScRestore, 0);
  EXPECT_FALSE(is_zoomed(window));
  EXPECT_EQ(get_window_rect(window), (WindowRect{100, 100, 516, 451}));
  (void)send_message(window, kWmSysCommand, kScMinimize | 0x2, 0);  // the low bits are the system's
  EXPECT_TRUE(is_iconic(window));
  (void)send_message(window, kWmSysCommand, kScClose, 0);
  EXPECT_EQ(windows.count(window, kWmClose), 1U);
  EXPECT_FALSE(is_window(window));
}

TEST_F(FrameTest, AltSpaceShowsTheSystemMenuAndTheMenuKeyAloneOnlyEntersTheMenuMode) {
  RecordingClass windows("SystemMenuWindow");
  const WindowHandle window = windows.make(100, 100, 416, 351, kOverlapped | kWsVisible);
  (void)set_focus(window);
  clear_system_menu_records();
  (void)send_message(window, kWmSysCommand, kScKeyMenu, 0);
  EXPECT_TRUE(system_menus_shown().empty());
  EXPECT_EQ(system_menu_records(), (std::vector<SystemMenuRecord>{{window, SystemMenuEntry::MenuMode}}));

  // Alt+Space typed: a system character, which DefWindowProc turns into the menu.
  clear_system_menu_records();
  key_down(kVkMenu);
  press_key(kVkSpace);
  key_up(kVkMenu);
  WindowMessage message;
  while (peek_message(message, true)) {
    (void)translate_message(message);
    (void)dispatch_message(message);
  }
  EXPECT_EQ(windows.count(window, kWmSysChar), 1U);
  EXPECT_EQ(system_menus_shown(), std::vector<WindowHandle>{window});
  clear_system_menu_records();
}

}  // namespace
}  // namespace tavn
