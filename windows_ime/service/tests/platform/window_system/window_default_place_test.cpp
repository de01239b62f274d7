// SPDX-License-Identifier: Apache-2.0
// CW_USEDEFAULT as a window's position: the headless desktop puts the window at the screen's
// origin, keeping its size, and ignores the y that goes with it.
#include <gtest/gtest.h>

#include "platform/window_system/window_geometry.h"
#include "window_test_support.h"

namespace tavn {
namespace {

TEST(WindowDefaultPlace, APositionLeftToTheSystemIsTheOriginWithTheSizeKept) {
  testdata::RecordingClass windows("WindowDefaultPlace");
  const WindowHandle left_open = windows.make(kCwUseDefault, kCwUseDefault, 300, 200);
  EXPECT_EQ(get_window_rect(left_open), (WindowRect{0, 0, 300, 200}));
  const WindowHandle placed = windows.make(40, 30, 300, 200);
  EXPECT_EQ(get_window_rect(placed), (WindowRect{40, 30, 340, 230}));
}

}  // namespace
}  // namespace tavn
