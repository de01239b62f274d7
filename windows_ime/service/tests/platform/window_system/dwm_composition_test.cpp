// SPDX-License-Identifier: Apache-2.0
// Whether the desktop window manager composes: on until a test turns it off, every top-level
// window told of a change, and a failing query answered with its code.
#include <gtest/gtest.h>

#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/window_dwm.h"
#include "window_test_support.h"

namespace tavn {
namespace {

TEST(DwmComposition, TurningItOffAndOnTellsTheWindowsOnceEach) {
  testdata::RecordingClass windows("DwmCompositionWindow");
  const WindowHandle window = windows.make(0, 0, 50, 50, kWsPopup);
  bool enabled = false;
  ASSERT_EQ(dwm_is_composition_enabled(&enabled), kSOk);
  EXPECT_TRUE(enabled);

  set_dwm_composition(false);
  ASSERT_EQ(dwm_is_composition_enabled(&enabled), kSOk);
  EXPECT_FALSE(enabled);
  set_dwm_composition(false);  // no change, no message
  EXPECT_EQ(windows.count(window, kWmDwmCompositionChanged), 1U);
  set_dwm_composition(true);
  ASSERT_EQ(dwm_is_composition_enabled(&enabled), kSOk);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(windows.count(window, kWmDwmCompositionChanged), 2U);
}

TEST(DwmComposition, AFailingQueryAnswersItsCodeAndLeavesTheFlagUnset) {
  script_call_failure(FailingCall::DwmComposition, static_cast<std::uint32_t>(kEFail));
  bool enabled = false;
  EXPECT_EQ(dwm_is_composition_enabled(&enabled), kEFail);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(dwm_is_composition_enabled(nullptr), kEInvalidArg);
  clear_scripted_failures();
}

}  // namespace
}  // namespace tavn
