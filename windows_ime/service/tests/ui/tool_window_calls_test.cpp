// SPDX-License-Identifier: Apache-2.0
#include "ui/tool_window_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_timers.h"

namespace tavn {
namespace {

// Checks the thin calls a tool window makes into the window system: each answers an HResult, kSOk
// on success and otherwise a code derived from the last error. The first test feeds the conversion
// plain numbers; the others run the calls on real windows that the fixture makes and destroys. The
// last error is state shared between calls, so the failure test sets it right before the call
// under test, and the fixture clears it at the end.
constexpr HResult kInvalidWindowHandle = static_cast<HResult>(0x80070578U);

TEST(ToolCallsFailureCode, LastErrorsBecomeHresults) {
  struct Case {
    std::int64_t last_error;
    HResult expected;
  };
  // A positive code keeps its low 16 bits under 0x80070000: 1400 is 0x578 and gives 0x80070578.
  // Negative values pass unchanged, and zero, which names no error, becomes the fallback.
  const Case cases[] = {
      {1400, kInvalidWindowHandle},
      {5, static_cast<HResult>(0x80070005U)},
      {0xF8ABC, static_cast<HResult>(0x80078ABCU)},  // only the low 16 bits
      {0x10000, static_cast<HResult>(0x80070000U)},  // no low bits, but still a failure
      {static_cast<std::int32_t>(0x80004005U), static_cast<HResult>(0x80004005U)},  // already an HRESULT
      {-1, -1},
      {0, tool_calls::kFailedWithoutError},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.last_error);
    EXPECT_EQ(tool_calls::failure_code(k.last_error), k.expected);
  }
  // Pinned as a literal, since the table above compares against the constant itself and would
  // follow any change to it.
  EXPECT_EQ(tool_calls::kFailedWithoutError, 1398755147);
}

class ToolCalls : public ::testing::Test {
 protected:
  ToolCalls() { (void)register_class(WindowClass{"ToolCallsTest", {}, 0}); }
  // Handles from gone() are still in made_, so some of these calls hit a destroyed window; the
  // results are ignored for that reason.
  ~ToolCalls() override {
    for (const WindowHandle window : made_) (void)destroy_window(window);
    (void)unregister_class("ToolCallsTest");
    set_last_error(0);
  }

  WindowHandle make() {
    CreateWindowParams params;
    params.class_name = "ToolCallsTest";
    params.style = kWsPopup;
    params.width = 10;
    params.height = 10;
    const auto made = create_window_ex(params);
    EXPECT_TRUE(made);
    made_.push_back(made.value_or(WindowHandle{}));
    return made_.back();
  }
  WindowHandle gone() {
    const WindowHandle window = make();
    EXPECT_TRUE(destroy_window(window));
    return window;
  }

 private:
  std::vector<WindowHandle> made_;
};

// Where the window stands among the top-level windows, topmost first.
std::ptrdiff_t z_index(WindowHandle window) {
  // A window that is not in the list gets the list's length, which compares as below all the
  // others.
  const auto windows = top_level_windows();
  return std::find(windows.begin(), windows.end(), window) - windows.begin();
}

bool topmost(WindowHandle window) {
  return (static_cast<std::uint32_t>(get_window_long(window, WindowLong::ExStyle)) & kWsExTopmost) != 0;
}

TEST_F(ToolCalls, SetWindowPosMovesAndStacksInTheBandAsked) {
  const WindowHandle a = make();
  const WindowHandle b = make();
  // b was made after a, so a has to be restacked to pass it. The rectangle holds edges, not sizes:
  // 40 + 300 = 340 and 50 + 200 = 250.
  EXPECT_EQ(tool_calls::set_window_pos(a, false, 40, 50, 300, 200, kSwpNoActivate), kSOk);
  EXPECT_EQ(get_window_rect(a), (WindowRect{40, 50, 340, 250}));
  EXPECT_LT(z_index(a), z_index(b));
  EXPECT_FALSE(topmost(a));

  // The zeros are no position or size here: the no-move and no-size flags leave only the stacking
  // to change.
  EXPECT_EQ(tool_calls::set_window_pos(b, true, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate), kSOk);
  EXPECT_TRUE(topmost(b));
  EXPECT_LT(z_index(b), z_index(a));
  // HWND_TOP raises a plain window only to the top of the plain band.
  EXPECT_EQ(tool_calls::set_window_pos(a, false, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate), kSOk);
  EXPECT_FALSE(topmost(a));
  EXPECT_LT(z_index(b), z_index(a));
  // ... and leaves a topmost one in its band.
  EXPECT_EQ(tool_calls::set_window_pos(b, false, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate), kSOk);
  EXPECT_TRUE(topmost(b));
}

TEST_F(ToolCalls, KillTimerAnswersZeroForASetTimer) {
  const WindowHandle window = make();
  ASSERT_TRUE(set_timer(window, 7, 100));
  EXPECT_EQ(tool_calls::kill_timer(window, 7), kSOk);
  EXPECT_FALSE(timer_interval(window, 7));
}

TEST_F(ToolCalls, FailuresReportTheLastErrorOrTheFallback) {
  const WindowHandle window = make();
  struct Case {
    const char* name;
    std::uint32_t error_before;
    HResult (*call)(WindowHandle);
    bool destroyed;
    HResult expected;
  };
  const auto move = [](WindowHandle w) { return tool_calls::set_window_pos(w, true, 1, 2, 3, 4, 0); };
  const auto kill = [](WindowHandle w) { return tool_calls::kill_timer(w, 99); };
  const Case cases[] = {
      {"moving a destroyed window", 0, move, true, kInvalidWindowHandle},
      {"killing a destroyed window's timer", 0, kill, true, kInvalidWindowHandle},
      // KillTimer of an id never set fails without an error of its own.
      {"killing a timer never set", 0, kill, false, tool_calls::kFailedWithoutError},
      {"the same with an older error left", 87, kill, false, static_cast<HResult>(0x80070057U)},
      // Read as HRESULT_FROM_WIN32 reads it: a code that already is an HRESULT passes through.
      {"an HRESULT left as the last error", 0x80004005U, kill, false, static_cast<HResult>(0x80004005U)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // gone() runs before the last error is set, because making and destroying a window may change
    // it. Swapping the two lines could lose error_before.
    const WindowHandle target = k.destroyed ? gone() : window;
    set_last_error(k.error_before);
    EXPECT_EQ(k.call(target), k.expected);
  }
}

}  // namespace
}  // namespace tavn
