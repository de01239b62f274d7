// SPDX-License-Identifier: Apache-2.0
#include "ui/dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/monitors.h"
#include "captured_log/captured_log.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Two monitors side by side: 96 DPI on the left, 144 on the right.
class DpiTest : public ::testing::Test {
 protected:
  // The monitors and the awareness are process-wide state that the tested calls read, so each test
  // starts from the same two screens and from no awareness set.
  void SetUp() override {
    ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                              monitor_with_task_bar(WindowRect{1920, 0, 3840, 1440}, 144)}));
    reset_process_dpi_awareness();
  }
  void TearDown() override {
    // Removed or replaced system calls, scripted failures and the LOGPIXELSX override outlast a
    // test body, so all of them are undone here before another test in the process can see them.
    restore_system_procs();
    clear_scripted_failures();
    override_screen_logpixels(std::nullopt);
    reset_process_dpi_awareness();
    reload_monitors_from_environment();
  }
  testdata::CapturedLog log;
  // Declared after log because it holds a reference to it: members are destroyed in reverse order,
  // so the log outlives its use.
  ScopedUiLog scoped{log};
};

TEST_F(DpiTest, AwarenessTakesTheContextThenTheOlderCallThenWarnsOnce) {
  set_process_dpi_awareness();
  EXPECT_EQ(process_dpi_awareness_context(), DpiAwarenessContext::PerMonitorAwareV2);
  EXPECT_TRUE(log.lines(LogLevel::Warn).empty());

  reset_process_dpi_awareness();
  // With the newer call gone, the older one has to set the awareness. The removal lasts until
  // TearDown, so the steps below build on it.
  remove_system_proc("user32.dll", "SetProcessDpiAwarenessContext");
  set_process_dpi_awareness();
  EXPECT_EQ(process_dpi_awareness_context(), DpiAwarenessContext::PerMonitorAware);
  EXPECT_TRUE(log.lines(LogLevel::Warn).empty());

  // Already set: the older call answers E_ACCESSDENIED, which counts as failing too.
  set_process_dpi_awareness();
  EXPECT_EQ(log.lines(LogLevel::Warn), std::vector<std::string>{std::string(kDpiAwarenessFailedWarning)});

  log.clear();
  reset_process_dpi_awareness();
  // Now neither call is left. The log was cleared above, so the single warning counted below
  // belongs to this attempt, and no awareness gets set.
  remove_system_proc("shcore.dll", "SetProcessDpiAwareness");
  set_process_dpi_awareness();
  EXPECT_EQ(log.lines(LogLevel::Warn).size(), 1u);
  EXPECT_EQ(process_dpi_awareness_context(), std::nullopt);
}

TEST_F(DpiTest, APointReadsItsMonitorsDpiElseTheScreensElse96) {
  EXPECT_EQ(monitor_dpi_at_point(100, 100), 96u);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 144u);
  EXPECT_EQ(monitor_dpi_at_point(9000, 700), 144u);  // outside every monitor: the nearest
  EXPECT_EQ(monitor_dpi_at_point(-500, -500), 96u);

  // A monitor that answers 0 falls back to the screen's LOGPIXELSX (the primary's).
  replace_system_proc("shcore.dll", "GetDpiForMonitor",
                      reinterpret_cast<SystemProc>(+[](MonitorHandle, std::int32_t, std::uint32_t* x,
                                                       std::uint32_t* y) -> HResult {
                        *x = 0;
                        *y = 0;
                        // The call reports success, so it is the zero values, not a failed result,
                        // that lead to the fallback.
                        return kSOk;
                      }));
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 96u);
  override_screen_logpixels(120);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 120u);
  override_screen_logpixels(0);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 96u);
  // A value that is not zero can be refused too: 47 gives 96, just as 0 did, while 120 was taken
  // as it stood.
  override_screen_logpixels(47);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 96u);

  remove_system_proc("shcore.dll", "GetDpiForMonitor");
  override_screen_logpixels(168);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 168u);
  // The override of 168 is still in place, so getting 96 shows that it is not reached without a
  // screen context.
  script_call_failure(FailingCall::ScreenDc, 0);
  EXPECT_EQ(monitor_dpi_at_point(2000, 100), 96u);  // no screen context
}

TEST_F(DpiTest, OnlyTheTwoSystemLibrariesLoad) {
  EXPECT_TRUE(load_system_proc("user32.dll"));
  // The library name is matched without regard to case.
  EXPECT_TRUE(load_system_proc("SHCORE.DLL"));
  EXPECT_FALSE(load_system_proc("gdi32.dll"));
  EXPECT_EQ(get_last_error(), kErrorModNotFound);
  const auto shcore = load_system_proc("shcore.dll");
  // The name exists in user32.dll, so this shows that a lookup stays within the library it was
  // given, and that a missing call sets a different error from a missing library.
  EXPECT_FALSE(get_proc_address(*shcore, "SetProcessDpiAwarenessContext"));
  EXPECT_EQ(get_last_error(), kErrorProcNotFound);
}

}  // namespace
}  // namespace tavn
