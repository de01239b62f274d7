// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window_system/monitors.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_input.h"

namespace tavn {
namespace {

// Two monitors side by side, their task bars along the bottom.
const StatusBarArea kLeft{0.0F, 0.0F, 1920.0F, 1040.0F};
// The last two numbers are width and height, not right and bottom: this area runs from x 1920 to
// 3840. The differing heights, 1040 and 1400, show which area a result was computed from.
const StatusBarArea kRight{1920.0F, 0.0F, 1920.0F, 1400.0F};

TEST(StatusBarPlacement, FirstPositionKeepsAnOriginOnItsMonitorElseGoesBelowRightOfTheCursorsArea) {
  const std::vector<StatusBarArea> two = {kLeft, kRight};
  // The bar is 200 by 40, and a default position leaves 16 pixels to the right and bottom: on the
  // right monitor 3840 - 200 - 16 = 3624 and 1400 - 40 - 16 = 1344. A stored origin that is merely
  // clamped gets no such margin, so 3800, 1390 becomes 3640, 1360. With no areas at all, 1280 by
  // 800 is assumed.
  const struct {
    const char* what;
    std::vector<StatusBarArea> areas;
    std::optional<StatusBarPoint> origin;
    WindowPoint cursor;
    StatusBarPoint expected;
  } cases[] = {
      {"no origin: the cursor's area", two, std::nullopt, {2500, 300}, {3840 - 200 - 16, 1400 - 40 - 16}},
      {"no origin, cursor on no area: the first", two, std::nullopt, {-50, -50}, {1920 - 200 - 16, 1040 - 40 - 16}},
      {"origin kept", two, StatusBarPoint{300, 400}, {2500, 300}, {300, 400}},
      {"origin overlapping the second monitor, clamped into it", two, StatusBarPoint{3800, 1390}, {10, 10},
       {3840 - 200, 1400 - 40}},
      {"origin on a removed monitor", {kLeft}, StatusBarPoint{2500, 300}, {100, 100}, {1920 - 200 - 16, 1040 - 40 - 16}},
      {"no areas", {}, std::nullopt, {0, 0}, {1280 - 200 - 16, 800 - 40 - 16}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(initial_status_bar_position(200, 40, c.origin, c.areas, c.cursor), c.expected) << c.what;
  }
}

TEST(StatusBarPlacement, SnapsToTheNearestSideWithinTheDistanceTiesGoingLeftThenRightThenTop) {
  // One axis snaps at a time. In the right and bottom case both gaps are 5; right wins, so x
  // becomes 1720 while y stays 995. A position outside the area is clamped first, which leaves a
  // gap of 0 to the side it crossed, and it then counts as snapped there.
  const struct {
    const char* what;
    StatusBarPoint at;
    float distance;
    SnappedPosition expected;
  } cases[] = {
      {"20 from the top at 144 DPI", {600, 20}, snap_distance(144), {{600, 0}, BarEdge::Top}},
      {"20 from the top at 96 DPI", {600, 20}, snap_distance(96), {{600, 0}, BarEdge::Top}},
      {"30 from the top at 96 DPI", {600, 30}, snap_distance(96), {{600, 30}, BarEdge::None}},
      {"left and top equally near: left", {10, 10}, 24, {{0, 10}, BarEdge::Left}},
      {"right and bottom equally near: right", {1920 - 200 - 5, 1040 - 40 - 5}, 24, {{1720, 995}, BarEdge::Right}},
      {"bottom", {900, 1040 - 40 - 3}, 24, {{900, 1000}, BarEdge::Bottom}},
      {"outside: clamped, then on the side it touches", {-300, 500}, 24, {{0, 500}, BarEdge::Left}},
      {"far from every side", {600, 500}, 24, {{600, 500}, BarEdge::None}},
  };
  for (const auto& c : cases) EXPECT_EQ(snap_to_work_area_edge(c.at, 200, 40, kLeft, c.distance), c.expected) << c.what;
  // The distance is 24 at 96 DPI and scales with it: 24 * 144 / 96 = 36.
  EXPECT_FLOAT_EQ(snap_distance(144), 36.0F);
  // A bar wider than its area stays at the area's left and top.
  EXPECT_EQ(snap_to_work_area_edge({500, 500}, 3000, 2000, kLeft, 0), (SnappedPosition{{0, 0}, BarEdge::Left}));
}

TEST(StatusBarPlacement, FramesKeepTheRightEdgeWhenAnchoredAndHoldTheSnappedSide) {
  // The stored point is the corner of the collapsed bar, 120 wide, while the frame being placed is
  // 300 wide. Anchored right, 500 + 120 - 300 = 320, so both end at x 620. From 100 the same sum
  // gives -80, which is clamped to 0. A snapped side replaces the stored coordinate on its axis:
  // 1800 becomes 1920 - 300 = 1620.
  const struct {
    const char* what;
    BarEdge edge;
    bool anchored_right;
    StatusBarPoint stored;
    StatusBarPoint expected;
  } cases[] = {
      {"left-anchored frame grows to the right", BarEdge::None, false, {500, 300}, {500, 300}},
      {"right-anchored: x = px + (cw - fw)", BarEdge::None, true, {500, 300}, {500 + (120 - 300), 300}},
      {"right-anchored near the left side: clamped", BarEdge::None, true, {100, 300}, {0, 300}},
      {"snapped right", BarEdge::Right, false, {1800, 300}, {1920 - 300, 300}},
      {"snapped left", BarEdge::Left, true, {40, 300}, {0, 300}},
      {"snapped top", BarEdge::Top, false, {500, 3}, {500, 0}},
      {"snapped bottom", BarEdge::Bottom, false, {500, 990}, {500, 1040 - 40}},
      {"past the bottom: clamped", BarEdge::None, false, {500, 2000}, {500, 1000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_status_bar_frame(c.stored, 120, 300, 40, kLeft, c.edge, c.anchored_right), c.expected) << c.what;
  }
}

class StatusBarMonitorsTest : public ::testing::Test {
 protected:
  // Each task bar takes 40 pixels off the bottom, giving work areas 1040 and 1400 high. The two
  // DPI values give the monitors different snap distances.
  void SetUp() override {
    ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                              monitor_with_task_bar(WindowRect{1920, 0, 3840, 1440}, 144)}));
  }
  // The monitor list and scripted failures are not fixture members, so they are put back here to
  // keep them out of later tests.
  void TearDown() override {
    clear_scripted_failures();
    reload_monitors_from_environment();
  }
};

TEST_F(StatusBarMonitorsTest, WorkAreasAreThoseOfTheReadableMonitorsElseOneOf1280By800) {
  EXPECT_EQ(monitor_work_areas(), (std::vector<StatusBarArea>{{0, 0, 1920, 1040}, {1920, 0, 1920, 1400}}));
  // One failing call hits the first monitor read; the loop goes on to the second.
  script_call_failure(FailingCall::MonitorInfo, 0);
  EXPECT_EQ(monitor_work_areas(), (std::vector<StatusBarArea>{{1920, 0, 1920, 1400}})) << "the unreadable one left out";
  // The third argument is how many calls fail. With both monitors unreadable the fallback area
  // stands in for the list.
  script_call_failure(FailingCall::MonitorInfo, 0, 2);
  EXPECT_EQ(monitor_work_areas(), (std::vector<StatusBarArea>{kNoMonitorsArea}));
  clear_scripted_failures();
  // x 5000 lies beyond both monitors, which end at 3840, so the nearest one answers.
  EXPECT_EQ(work_area_near_point({5000, 100}), (StatusBarArea{1920, 0, 1920, 1400}));
  script_call_failure(FailingCall::MonitorInfo, 0);
  EXPECT_EQ(work_area_near_point({5000, 100}), kUnreadWorkArea);
}

TEST_F(StatusBarMonitorsTest, AMovingBarKeepsItsSizeInsideTheAreaUnderTheCursorSnappingByItsDpi) {
  // On the 144 DPI monitor the distance is 36: 30 from the top snaps.
  set_cursor_position({2500, 100});
  // The cursor picks the monitor and its DPI. The rectangle moves up by 30 as a whole, so the
  // bottom goes from 70 to 40 and the height stays 40.
  EXPECT_EQ(constrain_moving_rect({2400, 30, 2600, 70}), (WindowRect{2400, 0, 2600, 40}));
  // On the 96 DPI one it is 24: 30 from the top stays; dragged past the right side it is held in.
  set_cursor_position({500, 100});
  EXPECT_EQ(constrain_moving_rect({400, 30, 600, 70}), (WindowRect{400, 30, 600, 70}));
  // The right side is 130 past 1920, so both sides move left by 130. The cursor is on the left
  // monitor, so the bar is held there although the rectangle reaches into the other one.
  EXPECT_EQ(constrain_moving_rect({1850, 500, 2050, 540}), (WindowRect{1720, 500, 1920, 540}));
  script_call_failure(FailingCall::CursorPos, 5);
  // Without a cursor position there is no area to hold the bar in, and the rectangle comes back
  // unchanged.
  EXPECT_EQ(constrain_moving_rect({1850, 500, 2050, 540}), (WindowRect{1850, 500, 2050, 540}));
}

}  // namespace
}  // namespace tavn
