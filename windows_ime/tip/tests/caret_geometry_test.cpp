// SPDX-License-Identifier: Apache-2.0
#include "platform/caret_geometry.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/window_system/dpi_awareness.h"
#include "platform/window_system/monitors.h"
#include "platform/window_system/system_library.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "foreground_window.h"
#include "scoped_environment.h"

namespace tavn::tip {
namespace {

using Awareness = std::optional<DpiAwarenessContext>;

// The primary at 96 DPI with a 144-DPI monitor right of it.
constexpr const char* kMonitors = "1920x1080;1920x1080+1920+0@144";
constexpr std::int32_t kWindowX = 2000;  // on the 144-DPI monitor
constexpr std::int32_t kWindowY = 100;

// A conversion a test puts in user32's place: y times num / den, x as it is; from the call
// numbered fails_from on (1 the first; 0 never) it fails.
struct FakeConversion {
  static inline std::int32_t num = 1;
  static inline std::int32_t den = 1;
  static inline int fails_from = 0;
  static inline int calls = 0;
  static std::int32_t convert(WindowHandle, WindowPoint* point) {
    ++calls;
    if (fails_from != 0 && calls >= fails_from) return 0;
    point->y = point->y * num / den;
    return 1;
  }
};

HResult dpi_zero(MonitorHandle, std::int32_t, std::uint32_t* x, std::uint32_t* y) {
  *x = 0;
  *y = 0;
  return kSOk;
}

HResult dpi_failing(MonitorHandle, std::int32_t, std::uint32_t* x, std::uint32_t* y) {
  *x = 200;
  *y = 200;
  return kEFail;
}

class CaretGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.emplace();
    environment_->set("TAVN_MONITORS", kMonitors);
    reload_monitors_from_environment();
    reset_thread_dpi_awareness();
    FakeConversion::num = 1;
    FakeConversion::den = 1;
    FakeConversion::fails_from = 0;
    FakeConversion::calls = 0;
  }
  void TearDown() override {
    destroy_caret();
    set_foreign_foreground(std::nullopt);
    foreground_.destroy();
    restore_system_procs();
    clear_scripted_failures();
    override_screen_logpixels(std::nullopt);
    reset_thread_dpi_awareness();
    environment_.reset();
    reload_monitors_from_environment();
  }

  // The foreground window on the 144-DPI monitor, made while this thread has the awareness; the
  // thread keeps it, as the application's UI thread the text service runs on does.
  void make_foreground(Awareness awareness) {
    if (awareness) {
      ASSERT_TRUE(set_thread_dpi_awareness_context(*awareness));
    }
    window_ = foreground_.make(kWindowX, kWindowY);
  }

  std::optional<testing::ScopedEnvironment> environment_;
  testing::ForegroundWindow foreground_{"CaretGeometryTestWindow"};
  WindowHandle window_;
};

TEST_F(CaretGeometryTest, TheSystemCaretNeedsACaretWindowAndMoreThanAPoint) {
  struct Case {
    const char* what;
    WindowRect caret;  // in the client space
    std::optional<WindowRect> on_screen;
  };
  const Case cases[] = {
      {"a line caret at a client offset", {5, 6, 5, 26}, WindowRect{2005, 106, 2005, 126}},
      {"a block caret", {10, 20, 18, 36}, WindowRect{2010, 120, 2018, 136}},
      {"a flat caret", {10, 20, 18, 20}, WindowRect{2010, 120, 2018, 120}},
      {"a single point", {7, 8, 7, 8}, std::nullopt},
      {"an empty caret at the origin", {0, 0, 0, 0}, std::nullopt},
  };
  make_foreground(std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_caret(window_, c.caret);
    const auto caret = system_caret();
    if (!c.on_screen) {
      EXPECT_EQ(caret, std::nullopt);
      continue;
    }
    EXPECT_EQ(caret, (ScreenCaret{*c.on_screen, window_.value}));
  }
}

TEST_F(CaretGeometryTest, NoForegroundNoCaretWindowOrAnUnmappableOneGiveNoCaret) {
  EXPECT_EQ(system_caret(), std::nullopt);  // nothing in the foreground
  EXPECT_EQ(foreground_caret_window(), 0U);

  make_foreground(std::nullopt);
  EXPECT_EQ(system_caret(), std::nullopt);  // no caret made
  EXPECT_EQ(foreground_caret_window(), 0U);

  set_caret(window_, WindowRect{1, 2, 3, 20});
  ASSERT_TRUE(system_caret());
  EXPECT_EQ(foreground_caret_window(), window_.value);
  destroy_caret();
  EXPECT_EQ(system_caret(), std::nullopt);
  EXPECT_EQ(foreground_caret_window(), 0U);

  // Another program's focus window is no window of this desktop's: its corners do not map.
  constexpr std::uint64_t kForeignWindow = 0xFFFF'FF00;
  set_foreign_foreground(
      ForeignForeground{"other.exe", 4242, kForeignWindow, kForeignWindow, WindowRect{1, 2, 3, 20}, {}});
  const auto info = get_gui_thread_info();
  ASSERT_TRUE(info && info->caret_window);
  EXPECT_EQ(system_caret(), std::nullopt);
  EXPECT_EQ(foreground_caret_window(), kForeignWindow);
}

// What the caret report gets together: the caret, its monitor's DPI and the conversion.
CaretPlacement reported_caret() {
  const auto caret = system_caret();
  if (!caret) return {};
  return to_physical(caret->rect, monitor_dpi_at(caret->rect.left, caret->rect.top), caret->window);
}

TEST_F(CaretGeometryTest, AnUnawareWindowOn144IsScaledAndReports144NotTwiceScaled) {
  struct Case {
    const char* what;
    Awareness awareness;
    CaretPlacement reported;
  };
  // The caret at client (20, 10)-(22, 30): screen (2020, 110)-(2022, 130), scaled 1.5 about the
  // 144-DPI monitor's corner (1920, 0) for the unaware window.
  const Case cases[] = {
      {"unaware", DpiAwarenessContext::Unaware, {WindowRect{2070, 165, 2073, 195}, 144}},
      {"per-monitor aware", DpiAwarenessContext::PerMonitorAwareV2, {WindowRect{2020, 110, 2022, 130}, 144}},
      {"undeclared", std::nullopt, {WindowRect{2020, 110, 2022, 130}, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_thread_dpi_awareness();
    make_foreground(c.awareness);
    set_caret(window_, WindowRect{20, 10, 22, 30});
    EXPECT_EQ(reported_caret(), c.reported);
    (void)destroy_window(window_);
    window_ = {};
  }
}

TEST_F(CaretGeometryTest, TheMonitorsDpiElseTheScreensElse96) {
  EXPECT_EQ(monitor_dpi_at(100, 100), 96U);
  EXPECT_EQ(monitor_dpi_at(2500, 100), 144U);
  EXPECT_EQ(monitor_dpi_at(9000, -50), 144U);  // outside both: the nearest

  struct Case {
    const char* what;
    std::optional<SystemProc> dpi_entry;  // none: removed
    std::optional<std::uint32_t> logpixels;
    bool no_screen_dc;
    std::uint32_t dpi;
  };
  const Case cases[] = {
      {"no GetDpiForMonitor: LOGPIXELSX", std::nullopt, 120, false, 120},
      {"a monitor answering 0", reinterpret_cast<SystemProc>(&dpi_zero), 168, false, 168},
      {"a failing GetDpiForMonitor", reinterpret_cast<SystemProc>(&dpi_failing), 168, false, 168},
      {"LOGPIXELSX 0", std::nullopt, 0, false, 96},
      {"no screen context", std::nullopt, 120, true, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore_system_procs();
    if (c.dpi_entry) {
      replace_system_proc("shcore.dll", "GetDpiForMonitor", *c.dpi_entry);
    } else {
      remove_system_proc("shcore.dll", "GetDpiForMonitor");
    }
    override_screen_logpixels(c.logpixels);
    if (c.no_screen_dc) script_call_failure(FailingCall::ScreenDc, 0);
    EXPECT_EQ(monitor_dpi_at(2500, 100), c.dpi);
    clear_scripted_failures();
  }
}

TEST_F(CaretGeometryTest, WithoutAWindowOrAConversionTheRectAndDpiStayAsGiven) {
  const WindowRect logical{2020, 110, 2022, 130};
  replace_system_proc("user32.dll", "LogicalToPhysicalPointForPerMonitorDPI",
                      reinterpret_cast<SystemProc>(&FakeConversion::convert));
  FakeConversion::num = 2;
  EXPECT_EQ(to_physical(logical, 120, 0), (CaretPlacement{logical, 120}));  // no window: nothing to ask

  make_foreground(DpiAwarenessContext::Unaware);
  const std::uint64_t window = window_.value;
  // The per-monitor conversion is preferred: failing, it is not made up by the older call.
  FakeConversion::fails_from = 1;
  EXPECT_EQ(to_physical(logical, 120, window), (CaretPlacement{logical, 120}));
  // Only the second corner failing leaves the first unconverted too.
  FakeConversion::calls = 0;
  FakeConversion::fails_from = 2;
  EXPECT_EQ(to_physical(logical, 120, window), (CaretPlacement{logical, 120}));
  EXPECT_EQ(FakeConversion::calls, 2);

  // Without it, LogicalToPhysicalPoint converts.
  remove_system_proc("user32.dll", "LogicalToPhysicalPointForPerMonitorDPI");
  EXPECT_EQ(to_physical(logical, 96, window), (CaretPlacement{WindowRect{2070, 165, 2073, 195}, 144}));

  ASSERT_TRUE(destroy_window(window_));
  window_ = {};
  EXPECT_EQ(to_physical(logical, 120, window), (CaretPlacement{logical, 120}));
}

TEST_F(CaretGeometryTest, TheDpiFollowsTheHeightRatioRoundedToNearest) {
  struct Case {
    const char* what;
    WindowRect logical;
    std::int32_t num;
    std::int32_t den;
    std::uint32_t dpi_in;
    CaretPlacement placed;
  };
  const Case cases[] = {
      {"4/3 of 101 is 134.67", {0, 0, 2, 3}, 4, 3, 101, {{0, 0, 2, 4}, 135}},
      {"4/3 of 100 is 133.33", {0, 0, 2, 3}, 4, 3, 100, {{0, 0, 2, 4}, 133}},
      {"3/2 of 97 is 145.5, up", {0, 0, 2, 2}, 3, 2, 97, {{0, 0, 2, 3}, 146}},
      {"a converted height of 0", {0, 5, 2, 9}, 0, 1, 120, {{0, 0, 2, 0}, 120}},
      {"a converted height below 0", {0, 5, 2, 9}, -1, 1, 120, {{0, -5, 2, -9}, 120}},
      {"a logical height below 0", {0, 9, 2, 5}, -1, 1, 120, {{0, -9, 2, -5}, 120}},
      {"both heights below 0", {0, 9, 2, 5}, 2, 1, 120, {{0, 18, 2, 10}, 120}},
      {"a logical height of 0", {0, 9, 8, 9}, 3, 2, 120, {{0, 13, 8, 13}, 120}},
      {"a quotient too large for a DPI", {0, 0, 2, 3}, 2, 1, 3'000'000'000U, {{0, 0, 2, 6}, 3'000'000'000U}},
      {"a quotient that just fits", {0, 0, 2, 1}, 2, 1, 2'147'483'647U, {{0, 0, 2, 2}, 4'294'967'294U}},
  };
  make_foreground(std::nullopt);
  replace_system_proc("user32.dll", "LogicalToPhysicalPointForPerMonitorDPI",
                      reinterpret_cast<SystemProc>(&FakeConversion::convert));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConversion::num = c.num;
    FakeConversion::den = c.den;
    EXPECT_EQ(to_physical(c.logical, c.dpi_in, window_.value), c.placed);
  }
}

}  // namespace
}  // namespace tavn::tip
