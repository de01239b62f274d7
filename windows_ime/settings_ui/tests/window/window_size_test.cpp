// SPDX-License-Identifier: Apache-2.0
#include "window/window_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"

namespace tavn::settings_window {
namespace {

// Checks how the settings window's first client and outer sizes follow the screen's DPI, how a
// scaled length is rounded and bounded, and how an adjusted frame rectangle becomes a window size.
// The fixture's tests script the monitor list, the reported LOGPIXELSX or a failing call, and
// TearDown puts these back for the next test. The other tests pass plain values to the size
// functions and need no reset.
class InitialWindowSize : public ::testing::Test {
 protected:
  void TearDown() override {
    clear_scripted_failures();
    override_screen_logpixels(std::nullopt);
    reload_monitors_from_environment();
  }
};

// The monitor's DPI is both the screen's LOGPIXELSX and the DPI AdjustWindowRectEx frames at.
TEST_F(InitialWindowSize, FollowsTheScreensDpiWithTheFrameAtTheSidesAndBottomOnly) {
  struct Case {
    std::uint32_t monitor_dpi;
    std::optional<std::uint32_t> logpixels;  // none: the monitor's
    PixelSize client;
    PixelSize window;
  };
  // At 120 the scale is 1.25, so 1000 × 720 becomes 1250 × 900; the frame then adds 10 at each
  // side and 10 at the bottom, and nothing for the caption.
  const Case cases[] = {
      {96, std::nullopt, {1000, 720}, {1016, 728}},
      {120, std::nullopt, {1250, 900}, {1270, 910}},
      {144, std::nullopt, {1500, 1080}, {1524, 1092}},
      // A screen reporting 72 is taken as 96, and the system never frames below 100 %.
      {96, 72, {1000, 720}, {1016, 728}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor_dpi);
    ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 3840, 2160}, c.monitor_dpi)}));
    override_screen_logpixels(c.logpixels);
    EXPECT_EQ(initial_client_size(screen_logpixels()), c.client);
    EXPECT_EQ(initial_window_size(), c.window);
  }
}

TEST_F(InitialWindowSize, AScreenWithoutAContextGivesTheSizeAt96) {
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 3840, 2160}, 144)}));
  // Without a screen DC there is no LOGPIXELSX to read, so the client part stays 1000 × 720
  // although the monitor is at 144: 1024 = 1000 + 2 × 12 and 732 = 720 + 12.
  script_call_failure(FailingCall::ScreenDc, kErrorInvalidParameter);
  // The frame is still the system DPI's: 12 pixels at 144.
  EXPECT_EQ(initial_window_size(), (PixelSize{1024, 732}));
  EXPECT_EQ(initial_client_size(std::nullopt), (PixelSize{1000, 720}));
}

TEST(ClientSize, RoundsHalvesAwayFromZeroAndSaturates) {
  struct Case {
    double dip;
    double scale;
    std::int32_t expected;
  };
  // 1e15 lies above the int32 range and is held at its maximum, while −1000 and NaN give 0.
  // Converting an out-of-range double or a NaN to an integer is undefined in C++, so the bounds
  // have to be settled before the cast.
  const Case cases[] = {
      {1001, 0.5, 501},  // 500.5
      {720, 1.0625, 765},    // 765 exactly
      {2.5, 1.0, 3},
      {1000, 1e12, std::numeric_limits<std::int32_t>::max()},
      {1000, -1.0, 0},
      {1000, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dip * c.scale);
    EXPECT_EQ(scaled_pixels(c.dip, c.scale), c.expected);
  }
  // 108 DPI: 1125 × 810.
  EXPECT_EQ(initial_client_size(108), (PixelSize{1125, 810}));
}

TEST(WindowSizeAround, TakesTheAdjustedWidthAndBottomElseTheClientSize) {
  // The width is right minus left, 1008 − (−8) = 1016; the height is the bottom edge alone, 728,
  // so the 31 above the client is left out.
  const PixelSize client{1000, 720};
  // A captioned frame at 96: 8 at the sides and bottom, 23 + 8 above.
  EXPECT_EQ(window_size_around(client, WindowRect{-8, -31, 1008, 728}), (PixelSize{1016, 728}));
  EXPECT_EQ(window_size_around(client, std::nullopt), client);
  // The right edge minus the left is 2^32 − 1 here, more than an int32 can hold, so the width is
  // held at the maximum.
  EXPECT_EQ(window_size_around(client, WindowRect{std::numeric_limits<std::int32_t>::min(), 0,
                                                  std::numeric_limits<std::int32_t>::max(), 9}),
            (PixelSize{std::numeric_limits<std::int32_t>::max(), 9}));
}

}  // namespace
}  // namespace tavn::settings_window
