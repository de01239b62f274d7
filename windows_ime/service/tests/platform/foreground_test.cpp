// SPDX-License-Identifier: Apache-2.0
#include "platform/foreground.h"

#include <gtest/gtest.h>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// Checks which program and window count as being in front: a recorded foreign one, this program's
// own active window, or none. The steps build on each other, because the record and the windows
// are state that outlasts each call.
TEST(Foreground, AnswersTheOtherProgramsRecordOrOurOwnActiveWindowOrNothing) {
  // Clears the record first, so the empty answers do not depend on earlier tests.
  set_foreign_foreground(std::nullopt);
  EXPECT_EQ(foreground_process_image(), std::nullopt);
  EXPECT_EQ(foreground_focus_window(), std::nullopt);

  set_foreign_foreground(ForeignForeground{"winword.exe", 77, 0x500, 0x501, {}, {}});
  EXPECT_EQ(foreground_process_image(), "winword.exe");
  // The focus is the record's fourth value, not the 0x500 before it.
  EXPECT_EQ(foreground_focus_window(), 0x501U);

  (void)register_class(WindowClass{"ForegroundTest", {}, 0});
  CreateWindowParams params;
  params.class_name = "ForegroundTest";
  params.style = kWsPopup | kWsVisible;
  const auto window = create_window_ex(params);
  ASSERT_TRUE(window);
  // Ours in front now: the test program itself.
  EXPECT_EQ(foreground_process_image(), "service_platform_tests");
  EXPECT_EQ(foreground_focus_window(), window->value);
  EXPECT_TRUE(destroy_window(*window));
  // Once our window is gone the answer is nothing; the foreign record set earlier does not come
  // back.
  EXPECT_EQ(foreground_process_image(), std::nullopt);
}

}  // namespace
}  // namespace tavn
