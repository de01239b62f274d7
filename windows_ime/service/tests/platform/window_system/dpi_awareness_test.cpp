// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/dpi_awareness.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "../../dirs/scoped_env.h"
#include "platform/window_system/system_library.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using Awareness = std::optional<DpiAwarenessContext>;

// The primary at 96 DPI, a 144-DPI monitor right of it and a 120-DPI one below it.
constexpr const char* kThreeMonitors = "1920x1080;1920x1080+1920+0@144;1920x1080+0+1080@120";

// Awareness belongs to the process and the thread, and the monitor layout to an environment
// variable. All of them outlive a test, so the fixture resets them on both sides of it.
class DpiAwarenessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_process_dpi_awareness();
    reset_thread_dpi_awareness();
    // Held in an optional so that TearDown can end the override at a chosen point. The variable
    // must be set before the reload that reads it.
    monitors_.emplace("TAVN_MONITORS", kThreeMonitors);
    reload_monitors_from_environment();
  }
  // Removed library entries are put back here too, so a test may end with one still missing.
  void TearDown() override {
    reset_thread_dpi_awareness();
    reset_process_dpi_awareness();
    restore_system_procs();
    // The override ends before the reload; the other way round, the three test monitors would stay
    // for later tests.
    monitors_.reset();
    reload_monitors_from_environment();
  }

  // A window at (x, y) made while the thread has this awareness; the thread follows the process
  // again afterwards.
  WindowHandle window_made_with(Awareness awareness, std::int32_t x, std::int32_t y) {
    // No value means the thread sets nothing and the window is made under whatever the process
    // has.
    if (awareness) {
      EXPECT_TRUE(set_thread_dpi_awareness_context(*awareness));
    }
    const WindowHandle made = windows_.make(x, y, 400, 300);
    // Safe for the window made above, since it keeps the awareness it was created with.
    reset_thread_dpi_awareness();
    EXPECT_NE(made.value, 0U);
    return made;
  }

  // Asks through the looked-up library entry, as a program that loads it at run time does. A
  // missing entry and a failing call both come back as no value.
  std::optional<std::uint32_t> shcore_dpi_at(WindowPoint point) {
    const auto entry = get_proc_address(load_library("shcore.dll").value(), "GetDpiForMonitor");
    if (!entry) return std::nullopt;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    const HResult result =
        reinterpret_cast<GetDpiForMonitorProc>(*entry)(monitor_from_point(point), kMdtEffectiveDpi, &x, &y);
    if (result != kSOk) return std::nullopt;
    EXPECT_EQ(x, y);
    return x;
  }

  std::optional<testdata::ScopedEnv> monitors_;
  testdata::RecordingClass windows_{"DpiAwarenessTestWindow"};
};

// Follows the thread's context from nothing declared, through the process's, to its own and back
// to the process's.
TEST_F(DpiAwarenessTest, AThreadFollowsTheProcessUntilItSetsItsOwn) {
  EXPECT_EQ(thread_dpi_awareness_context(), std::nullopt);
  ASSERT_TRUE(set_process_dpi_awareness_context(DpiAwarenessContext::SystemAware));
  EXPECT_EQ(thread_dpi_awareness_context(), DpiAwarenessContext::SystemAware);

  // The answer is the context in effect before the call, even when the thread had only inherited
  // it.
  const auto first = set_thread_dpi_awareness_context(DpiAwarenessContext::Unaware);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, DpiAwarenessContext::SystemAware);  // what it followed before
  EXPECT_EQ(thread_dpi_awareness_context(), DpiAwarenessContext::Unaware);
  EXPECT_EQ(set_thread_dpi_awareness_context(DpiAwarenessContext::PerMonitorAwareV2).value(),
            DpiAwarenessContext::Unaware);

  // Another thread still follows the process.
  Awareness other;
  // Joined at once, so the other thread has written its answer before it is read.
  std::thread([&] { other = thread_dpi_awareness_context(); }).join();
  EXPECT_EQ(other, DpiAwarenessContext::SystemAware);

  // Neither -6 nor 0 names a context. Both are refused, and the PerMonitorAwareV2 set above stays
  // in force.
  const auto refused = set_thread_dpi_awareness_context(static_cast<DpiAwarenessContext>(-6));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kErrorInvalidParameter);
  EXPECT_FALSE(set_thread_dpi_awareness_context(static_cast<DpiAwarenessContext>(0)));
  EXPECT_EQ(thread_dpi_awareness_context(), DpiAwarenessContext::PerMonitorAwareV2);

  reset_thread_dpi_awareness();
  EXPECT_EQ(thread_dpi_awareness_context(), DpiAwarenessContext::SystemAware);
}

TEST_F(DpiAwarenessTest, ShcoreTellsAnUnawareThread96AndTheDirectCallStaysTheMonitors) {
  struct Case {
    Awareness awareness;
    std::uint32_t told;
  };
  // Just the two unaware contexts are told 96. SystemAware gets the monitor's own 144 here, not
  // the primary's 96.
  const Case cases[] = {
      {std::nullopt, 144},
      {DpiAwarenessContext::Unaware, 96},
      {DpiAwarenessContext::UnawareGdiScaled, 96},
      {DpiAwarenessContext::SystemAware, 144},
      {DpiAwarenessContext::PerMonitorAware, 144},
      {DpiAwarenessContext::PerMonitorAwareV2, 144},
  };
  // The second monitor spans x from 1920 to 3839 and y from 0 to 1079, so this point is well
  // inside it.
  const WindowPoint on_second{2500, 500};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.awareness.value_or(DpiAwarenessContext{0})));
    reset_thread_dpi_awareness();
    if (c.awareness) {
      ASSERT_TRUE(set_thread_dpi_awareness_context(*c.awareness));
    }
    EXPECT_EQ(shcore_dpi_at(on_second), c.told);
    // The direct call gives the monitor's real DPI whatever the thread has declared.
    EXPECT_EQ(dpi_for_monitor(monitor_from_point(on_second)), 144U);
  }
  // An unaware process makes its threads unaware too.
  reset_thread_dpi_awareness();
  // Left to the end because the first case above needs a process that has declared nothing.
  ASSERT_TRUE(set_process_dpi_awareness_context(DpiAwarenessContext::Unaware));
  EXPECT_EQ(shcore_dpi_at(on_second), 96U);
}

// An offset from the monitor's top-left corner is multiplied by DPI/96 and rounded, halves away
// from zero. At 144 with the corner (1920, 0), x 2020 is 100 in and becomes 1920 + 150 = 2070, and
// y 110 becomes 165.
TEST_F(DpiAwarenessTest, AnUnawareWindowsPointsScaleAboutItsMonitorsCorner) {
  struct Case {
    const char* what;
    Awareness awareness;
    WindowPoint window_at;
    WindowPoint logical;
    WindowPoint physical;
  };
  // The window's place picks the monitor, not the point's. (1919, -3) is outside the second
  // monitor but still scales by 1.5 about its corner: -1.5 rounds to -2 and -4.5 to -5, giving
  // (1918, -5). At 120 DPI, 2 becomes 2.5 and then 3.
  const Case cases[] = {
      {"unaware at 144", DpiAwarenessContext::Unaware, {2000, 100}, {2020, 110}, {2070, 165}},
      {"unaware at 144, the monitor's corner stays", DpiAwarenessContext::Unaware, {2000, 100}, {1920, 0},
       {1920, 0}},
      {"gdi-scaled counts as unaware", DpiAwarenessContext::UnawareGdiScaled, {2000, 100}, {1921, 11},
       {1922, 17}},  // 1.5 and 16.5 round away from zero
      {"unaware at 120 rounds to nearest", DpiAwarenessContext::Unaware, {100, 1200}, {2, 1081}, {3, 1081}},
      {"left of its monitor, away from zero", DpiAwarenessContext::Unaware, {2000, 100}, {1919, -3},
       {1918, -5}},
      {"unaware at 96", DpiAwarenessContext::Unaware, {100, 100}, {150, 170}, {150, 170}},
      {"aware at 144", DpiAwarenessContext::PerMonitorAwareV2, {2000, 100}, {2020, 110}, {2020, 110}},
      {"undeclared at 144", std::nullopt, {2000, 100}, {2020, 110}, {2020, 110}},
  };
  // The direct call and the looked-up entry are both checked against the same table.
  const auto entry = get_proc_address(load_library("user32.dll").value(), "LogicalToPhysicalPointForPerMonitorDPI");
  ASSERT_TRUE(entry);
  const auto per_monitor = reinterpret_cast<LogicalToPhysicalPointProc>(*entry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowHandle window = window_made_with(c.awareness, c.window_at.x, c.window_at.y);
    EXPECT_EQ(logical_to_physical_point(window, c.logical), c.physical);
    // The entry converts in place, so it gets a copy of the point.
    WindowPoint point = c.logical;
    EXPECT_EQ(per_monitor(window, &point), 1);
    EXPECT_EQ(point, c.physical);
    (void)destroy_window(window);
  }
}

TEST_F(DpiAwarenessTest, AWindowKeepsTheAwarenessItWasMadeWithAndAGoneOneFails) {
  const WindowHandle unaware = window_made_with(DpiAwarenessContext::Unaware, 2000, 100);
  // The thread becoming aware later does not change the window's pixels.
  ASSERT_TRUE(set_thread_dpi_awareness_context(DpiAwarenessContext::PerMonitorAwareV2));
  // The result follows the window's awareness, since the thread is now per-monitor aware and would
  // not scale.
  EXPECT_EQ(logical_to_physical_point(unaware, {2020, 110}), (WindowPoint{2070, 165}));

  // Moved onto the 96-DPI primary, its points stay as they are.
  ASSERT_TRUE(set_window_pos(unaware, ZPlace::Keep, 100, 100, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate));
  // Awareness is fixed at creation, but the scale comes from the monitor the window is on now,
  // here 96/96.
  EXPECT_EQ(logical_to_physical_point(unaware, {120, 110}), (WindowPoint{120, 110}));

  const auto per_monitor = reinterpret_cast<LogicalToPhysicalPointProc>(
      *get_proc_address(load_library("user32.dll").value(), "LogicalToPhysicalPointForPerMonitorDPI"));
  // Tried while the window still exists, so the null point alone explains the failure.
  EXPECT_EQ(per_monitor(unaware, nullptr), 0);
  ASSERT_TRUE(destroy_window(unaware));
  EXPECT_EQ(logical_to_physical_point(unaware, {120, 110}), std::nullopt);
  WindowPoint point{120, 110};
  // A failed call leaves the caller's point as it was.
  EXPECT_EQ(per_monitor(unaware, &point), 0);
  EXPECT_EQ(point, (WindowPoint{120, 110}));
}

// Removal works on the lookup, not on the loaded library: the same module handle finds the entry
// again after the restore.
TEST_F(DpiAwarenessTest, ThePerMonitorConversionIsAnEntryATestCanRemove) {
  const auto user32 = load_library("user32.dll").value();
  remove_system_proc("user32.dll", "LogicalToPhysicalPointForPerMonitorDPI");
  EXPECT_FALSE(get_proc_address(user32, "LogicalToPhysicalPointForPerMonitorDPI"));
  EXPECT_EQ(get_last_error(), kErrorProcNotFound);
  restore_system_procs();
  EXPECT_TRUE(get_proc_address(user32, "LogicalToPhysicalPointForPerMonitorDPI"));
}

TEST_F(DpiAwarenessTest, GetDpiForWindowIsAnEntryThatAnswersTheWindowsMonitorUntilRemoved) {
  const auto user32 = load_library("user32.dll").value();
  const auto entry = get_proc_address(user32, "GetDpiForWindow");
  ASSERT_TRUE(entry);
  const auto dpi_of = reinterpret_cast<GetDpiForWindowProc>(*entry);
  const WindowHandle primary = window_made_with(std::nullopt, 100, 100);
  const WindowHandle right = window_made_with(std::nullopt, 2000, 100);
  const WindowHandle below = window_made_with(std::nullopt, 100, 1200);
  // At the same place as the window on the right, so its 96 against that one's 144 comes from
  // awareness alone.
  const WindowHandle unaware = window_made_with(DpiAwarenessContext::Unaware, 2000, 100);
  EXPECT_EQ(dpi_of(primary), 96U);
  EXPECT_EQ(dpi_of(right), 144U);
  EXPECT_EQ(dpi_of(below), 120U);
  EXPECT_EQ(dpi_of(unaware), 96U);  // its pixels are drawn at 96 and stretched
  // A handle with no window behind it answers 0, which a caller can tell from any real DPI.
  EXPECT_EQ(dpi_of(WindowHandle{0xDEAD0000}), 0U);

  // Not restored in this test; TearDown puts it back.
  remove_system_proc("user32.dll", "GetDpiForWindow");
  EXPECT_FALSE(get_proc_address(user32, "GetDpiForWindow"));
  EXPECT_EQ(get_last_error(), kErrorProcNotFound);
  // What a caller without the entry falls back to: the screen's LOGPIXELSX, the primary's.
  EXPECT_EQ(screen_logpixels(), 96U);
  script_call_failure(FailingCall::ScreenDc, 1);
  EXPECT_EQ(screen_logpixels(), std::nullopt);
  // TearDown does not clear scripted failures, so the test has to.
  clear_scripted_failures();
}

}  // namespace
}  // namespace tavn
