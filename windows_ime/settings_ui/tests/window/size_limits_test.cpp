// SPDX-License-Identifier: Apache-2.0
#include "window/size_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "../layout/text_test_fonts.h"
#include "layout/frame_layout.h"
#include "platform/window_system/window_frame.h"

namespace tavn::settings_window {
namespace {

// The tests follow the window frame from measurement to use. The client area calculation yields
// the frame's size at one DPI, that measurement is remembered for the thread, scaled to another
// DPI and added to the smallest content size to give the minimum window size. The navigation
// column can raise that minimum, so its height is taken from real page layouts and fed into the
// same calculation. Edge cases cover a minimized window, a frame not yet measured and numbers that
// do not fit.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The rectangle DefWindowProcW's WM_NCCALCSIZE leaves of a WS_OVERLAPPEDWINDOW window.
WindowRect framed(WindowRect rect, std::uint32_t dpi) {
  const FrameInsets f = frame_insets(kWsOverlappedWindow, false, dpi);
  return {rect.left + f.left, rect.top + f.top, rect.right - f.right, rect.bottom - f.bottom};
}

TEST(ClientAreaWithoutCaption, ReachesTheWindowTopAndMeasuresTheSystemFrame) {
  struct Case {
    std::uint32_t dpi;
    FrameMetrics metrics;
  };
  // The horizontal value is both side borders together, so it is twice the bottom one: 8 + 8 = 16
  // at 96 DPI.
  const Case cases[] = {{96, {16, 8, 96}}, {120, {20, 10, 120}}, {144, {24, 12, 144}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const WindowRect saved{100, 50, 1116, 778};
    const ClientArea area = client_area_without_caption(saved, framed(saved, c.dpi), false, false, c.dpi);
    const std::int32_t b = c.metrics.bottom_inset;
    // The top stays at 50 while the other edges move inward. At 96 DPI that leaves 108, 50, 1108,
    // 770, which is 1000 by 720 pixels.
    EXPECT_EQ(area.client, (WindowRect{100 + b, 50, 1116 - b, 778 - b}));
    EXPECT_EQ(area.metrics, c.metrics);
  }
}

TEST(ClientAreaWithoutCaption, AMaximizedWindowStartsBelowTheFrameOffTheScreen) {
  // Maximized over a work area of 0..1040: the window rectangle lies 8 pixels outside it.
  const WindowRect saved{-8, -8, 1928, 1048};
  const ClientArea area = client_area_without_caption(saved, framed(saved, 96), true, false, 96);
  // Here the top moves in as well, by the same 8 pixels as the other edges: -8 + 8 = 0. Left at
  // -8, the first rows would lie off the screen.
  EXPECT_EQ(area.client, (WindowRect{0, 0, 1920, 1040}));
  EXPECT_EQ(area.metrics, (FrameMetrics{16, 8, 96}));
}

TEST(ClientAreaWithoutCaption, AMinimizedWindowMeasuresNothing) {
  const WindowRect saved{-32000, -32000, -31840, -31972};
  const ClientArea area = client_area_without_caption(saved, framed(saved, 96), false, true, 96);
  EXPECT_EQ(area.client.top, saved.top);
  // No value says that nothing was measured, which is different from a frame of size zero.
  EXPECT_EQ(area.metrics, std::nullopt);
}

TEST(RememberedFrameMetrics, AreZeroBeforeAnyAndKeptPerThread) {
  // Starts with ones, so the zeros expected below can only have come from the other thread.
  FrameMetrics on_other_thread{1, 1, 1};
  // The join comes before the value is read, so the two threads never touch it at once.
  std::thread([&] { on_other_thread = remembered_frame_metrics(); }).join();
  EXPECT_EQ(on_other_thread, FrameMetrics{});
  EXPECT_EQ(frame_extra_for_dpi(on_other_thread, 144), FrameExtra{});

  remember_frame_metrics({16, 8, 96});
  EXPECT_EQ(remembered_frame_metrics(), (FrameMetrics{16, 8, 96}));
  std::thread([&] { on_other_thread = remembered_frame_metrics(); }).join();
  EXPECT_EQ(on_other_thread, FrameMetrics{});
  // This thread goes on to run other tests, so the zero state is restored.
  remember_frame_metrics({});
}

TEST(FrameExtraForDpi, ScalesTheMeasuredFrameRoundedAndSaturated) {
  struct Case {
    FrameMetrics metrics;
    std::uint32_t dpi;
    FrameExtra expected;
  };
  // The scale is the wanted DPI over the measured one: 16 * 108 / 96 = 18. At 120, 15 becomes
  // 18.75 and rounds to 19. The last case would overflow 32 bits and is held at the limits
  // instead.
  const Case cases[] = {
      {{16, 8, 96}, 96, {16, 8}},
      {{16, 8, 96}, 144, {24, 12}},
      {{16, 8, 96}, 108, {18, 9}},
      {{15, 7, 96}, 120, {19, 9}},   // 18.75 and 8.75
      {{3, 1, 2}, 1, {2, 1}},        // halves away from zero
      {{-3, -1, 2}, 1, {-2, -1}},
      {{5, 3, 0}, 2, {10, 6}},       // no DPI measured: taken as 1
      {{0, 0, 0}, 144, {0, 0}},      // before any measurement
      {{kMax, kMin, 1}, 960, {kMax, kMin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.metrics.horizontal_frame) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(frame_extra_for_dpi(c.metrics, c.dpi), c.expected);
  }
}

TEST(MinimumTrackSize, Is880By600DipPlusTheFrame) {
  struct Case {
    const char* what;
    std::uint32_t dpi;
    FrameMetrics metrics;
    // No value means that there is no column to make room for, and the 600 DIP minimum stands
    // alone.
    std::optional<float> layout_height;
    PixelSize expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // At 144 DPI the width is 880 * 1.5 + 24 = 1344 and the height 600 * 1.5 + 12 = 912. A column
  // counts only when it is higher than 600: 700 + 8 = 708. Fractions go up, so 650.25 with the
  // frame needs 659, as 658 would cut the column. A height that is not a number is ignored, and a
  // huge one ends at the largest integer.
  const Case cases[] = {
      {"96", 96, {16, 8, 96}, std::nullopt, {896, 608}},
      {"144, measured at 96", 144, {16, 8, 96}, std::nullopt, {1344, 912}},
      {"144, measured at 144", 144, {24, 12, 144}, std::nullopt, {1344, 912}},
      {"72 is raised to 96", 72, {16, 8, 96}, std::nullopt, {896, 608}},
      {"before any measurement", 96, {}, std::nullopt, {880, 600}},
      {"before any measurement at 144", 144, {}, std::nullopt, {1320, 900}},
      {"a column 700 high", 96, {16, 8, 96}, 700.0F, {896, 708}},
      {"a fractional column", 96, {16, 8, 96}, 650.25F, {896, 659}},
      {"a short column", 96, {16, 8, 96}, 400.0F, {896, 608}},
      {"a column that is not a number", 96, {16, 8, 96}, nan, {896, 608}},
      {"a huge column", 96, {16, 8, 96}, 1e30F, {896, kMax}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(minimum_track_size(c.dpi, c.metrics, c.layout_height), c.expected);
  }
}

// Only the number of pages matters for the column height; the titles merely tell the entries
// apart.
std::vector<settings_model::SettingsPage> pages(std::size_t count) {
  std::vector<settings_model::SettingsPage> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i].title = "Page " + std::to_string(i);
  return out;
}

TEST(LayoutMinimumHeight, IsTheNavigationColumnDownToItsBottomMargin) {
  settings_layout::testing_fonts::EmptyFontStore store;
  // 80 above the entries, 16 entries of 38, 12 below: 700 DIP.
  const auto sixteen = pages(16);
  const settings_layout::PageLayout at_1 =
      settings_layout::layout_frame(sixteen, 0, 1000, 720, 0, 1.0F, store.fonts, 0, false);
  // Exact comparison of floats works here because all the parts are whole numbers: 80 + 16 * 38 +
  // 12 = 700.
  EXPECT_EQ(layout_minimum_height(at_1, 1.0F), 700.0F);
  EXPECT_EQ(minimum_track_size(96, {16, 8, 96}, layout_minimum_height(at_1, 1.0F)), (PixelSize{896, 708}));

  const settings_layout::PageLayout at_1_5 =
      settings_layout::layout_frame(sixteen, 0, 1500, 1080, 0, 1.5F, store.fonts, 0, false);
  // The result is in pixels, not DIP: 120 + 912 + 18 = 1050, which is 700 at a scale of 1.5.
  EXPECT_EQ(layout_minimum_height(at_1_5, 1.5F), 120.0F + 16 * 57.0F + 18.0F);

  // Mirrored for a right-to-left language: the column's height is the same.
  const settings_layout::PageLayout rtl =
      settings_layout::layout_frame(sixteen, 0, 1000, 720, 0, 1.0F, store.fonts, 0, true);
  EXPECT_EQ(layout_minimum_height(rtl, 1.0F), 700.0F);

  // Few pages: the column is shorter than the window's own minimum, which then holds.
  const auto three = pages(3);
  const settings_layout::PageLayout short_column =
      settings_layout::layout_frame(three, 0, 1000, 720, 0, 1.0F, store.fonts, 0, false);
  // 80 + 114 + 12 = 206, far below 600, so the track size checked next stays at 600 + 8 = 608.
  EXPECT_EQ(layout_minimum_height(short_column, 1.0F), 80.0F + 3 * 38.0F + 12.0F);
  EXPECT_EQ(minimum_track_size(96, {16, 8, 96}, layout_minimum_height(short_column, 1.0F)), (PixelSize{896, 608}));

  // A sheet has no navigation column.
  EXPECT_EQ(layout_minimum_height(settings_layout::PageLayout{}, 1.0F), std::nullopt);
}

}  // namespace
}  // namespace tavn::settings_window
