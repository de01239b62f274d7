// SPDX-License-Identifier: Apache-2.0
#include "window/window_dpi.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "stand_in_window.h"

namespace tavn::settings_window {
namespace {

// A 96 DPI primary monitor and a 144 DPI one to its right; the window lies on the second.
class WindowDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                              monitor_with_task_bar(WindowRect{1920, 0, 3840, 1440}, 144)}));
    reset_process_dpi_awareness();
    ASSERT_TRUE(set_process_dpi_awareness_context(DpiAwarenessContext::PerMonitorAwareV2));
    window_.emplace("SettingsWindowDpiTest", 2000, 100, 400, 300);
    ASSERT_NE(window_->handle().value, 0U);
  }
  void TearDown() override {
    window_.reset();
    restore_system_procs();
    clear_scripted_failures();
    override_screen_logpixels(std::nullopt);
    reset_process_dpi_awareness();
    reload_monitors_from_environment();
  }
  std::optional<testing::StandInWindow> window_;
};

std::uint32_t answers_zero(WindowHandle) { return 0; }

TEST_F(WindowDpi, TheWindowsMonitorAnswersThroughTheEntryLookedUpByName) {
  override_screen_logpixels(120);
  EXPECT_EQ(window_dpi(window_->handle()), 144U);
}

TEST_F(WindowDpi, WithoutAUsableEntryTheScreensLogPixelsAnswerElse96) {
  struct Case {
    const char* what;
    bool remove_entry;           // a system without GetDpiForWindow
    bool entry_answers_zero;     // one whose GetDpiForWindow gives 0
    bool window_gone;            // the entry answers 0 for a destroyed window
    std::optional<std::uint32_t> logpixels;
    bool screen_dc_fails;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"no entry", true, false, false, 120, false, 120},
      {"entry answers 0", false, true, false, 72, false, 72},
      {"gone window", false, false, true, 168, false, 168},
      {"no entry, no screen context", true, false, false, 120, true, 96},
      {"no entry, screen answers 0", true, false, false, 0, false, 96},
      {"no entry, screen answers 1", true, false, false, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore_system_procs();
    if (c.remove_entry) remove_system_proc("user32.dll", "GetDpiForWindow");
    if (c.entry_answers_zero) {
      replace_system_proc("user32.dll", "GetDpiForWindow", reinterpret_cast<SystemProc>(&answers_zero));
    }
    override_screen_logpixels(c.logpixels);
    if (c.screen_dc_fails) script_call_failure(FailingCall::ScreenDc, kErrorInvalidParameter);
    testing::StandInWindow gone("SettingsWindowDpiGone", 2000, 100, 50, 50);
    gone.destroy();
    EXPECT_EQ(window_dpi(c.window_gone ? gone.handle() : window_->handle()), c.expected);
    clear_scripted_failures();
  }
}

TEST(SystemLibrary, LoadsASystemLibraryByANameThatIsNoTerminatedString) {
  const std::string_view names = "user32.dllshcore.dll";
  const auto user32 = load_system_library(names.substr(0, 10));
  ASSERT_TRUE(user32.has_value());
  EXPECT_EQ(user32, load_library("USER32.DLL"));
  EXPECT_EQ(load_system_library(names.substr(10)), load_library("shcore.dll"));
  EXPECT_EQ(load_system_library("nothing.dll"), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_window
