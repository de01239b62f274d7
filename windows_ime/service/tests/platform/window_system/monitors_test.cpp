// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/monitors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../dirs/scoped_env.h"
#include "platform/monitor_work_area.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_diagnostics.h"
#include "platform/window_system/window_geometry.h"

namespace tavn {
namespace {

// Drives the monitor layout through its two entrances, the TAVN_MONITORS text and set_monitors,
// and checks what the lookups, metrics, work areas and window messages then report. The layout is
// state of the whole process, so the fixture sets the variable, forces a reload, and undoes both
// after each test. Lookups go through handles, which the tests turn into positions in the
// enumeration, because a handle's value is not predictable. The last part calls
// parse_monitor_layout directly with tables of accepted and refused texts and does not touch the
// process's layout.
constexpr const char* kTwoMonitors = "1920x1080;2560x1440+1920+0@144";
// 80 pixels between the two.
constexpr const char* kTwoWithGap = "1920x1080;2560x1440+2000+0@144";

// Captures the diagnostics lines and gives the process its own TAVN_MONITORS back afterwards.
class MonitorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback holds this fixture's address, so TearDown has to replace it before the fixture
    // is destroyed.
    set_window_system_diagnostics([this](std::string_view line) {
      // The line may come from whichever thread first needs the layout, as in the test with eight
      // threads, hence the lock here and in lines().
      const std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  // The variable is restored before the reload, so the layout that later tests find comes from the
  // process's own value and not from this test's.
  void TearDown() override {
    environment_.reset();
    set_window_system_diagnostics({});
    reload_monitors_from_environment();
  }

  // A null value stands for an unset variable. The previous override ends before the next begins,
  // so what is saved for later is the process's own value even when a test calls this twice.
  void use_monitors(const char* value) {
    environment_.reset();
    environment_.emplace("TAVN_MONITORS", value);
    reload_monitors_from_environment();
  }

  std::vector<std::string> lines() {
    const std::lock_guard lock(mutex_);
    return lines_;
  }

  // Calling value() throws if a handle just enumerated names no monitor, which fails the test
  // rather than leaving an entry out.
  std::vector<MonitorInfo> infos() {
    std::vector<MonitorInfo> all;
    for (const MonitorHandle monitor : enum_display_monitors()) all.push_back(monitor_info(monitor).value());
    return all;
  }

  // Position of the monitor in the current enumeration. An unknown handle records a failure and
  // gives the size of the list, which equals no valid position, so the caller's comparison fails
  // too.
  std::size_t index_of(MonitorHandle monitor) {
    const auto all = enum_display_monitors();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == monitor) return i;
    }
    ADD_FAILURE() << "the handle names no current monitor";
    return all.size();
  }

 private:
  std::optional<testdata::ScopedEnv> environment_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The expected work area is the monitor less 40 pixels at the bottom, whatever the DPI: a height
// of 1080 leaves 1040, and 1440 at 144 dpi leaves 1400.
MonitorInfo info(WindowRect rect, bool primary) {
  return MonitorInfo{rect, WindowRect{rect.left, rect.top, rect.right, rect.bottom - 40}, primary};
}

TEST_F(MonitorsTest, WithoutTheVariableThereIsOneFullHdMonitorWithATaskBar) {
  use_monitors(nullptr);
  const auto all = enum_display_monitors();
  ASSERT_EQ(all.size(), 1U);
  EXPECT_NE(all[0].value, 0U);
  EXPECT_EQ(monitor_info(all[0]), info(WindowRect{0, 0, 1920, 1080}, true));
  EXPECT_EQ(dpi_for_monitor(all[0]), 96U);
  EXPECT_EQ(device_caps_logpixels(), 96U);
  // With a single monitor even a point far outside it has an answer.
  EXPECT_EQ(monitor_from_point(WindowPoint{5000, -300}), all[0]);
  EXPECT_TRUE(lines().empty());
}

TEST_F(MonitorsTest, AnEmptyVariableCountsAsUnset) {
  use_monitors("");
  EXPECT_EQ(infos(), std::vector{info(WindowRect{0, 0, 1920, 1080}, true)});
  EXPECT_TRUE(lines().empty());
}

TEST_F(MonitorsTest, TwoMonitorsFromTheVariable) {
  use_monitors(kTwoMonitors);
  EXPECT_EQ(infos(), (std::vector{info(WindowRect{0, 0, 1920, 1080}, true),
                                  info(WindowRect{1920, 0, 4480, 1440}, false)}));
  const auto all = enum_display_monitors();
  EXPECT_EQ(dpi_for_monitor(all[0]), 96U);
  EXPECT_EQ(dpi_for_monitor(all[1]), 144U);
  EXPECT_TRUE(lines().empty());
}

// Right and bottom edges are exclusive, so distances run to the last pixel: x 1920 is 1 away from
// a monitor whose last column is 1919. The final case needs both axes. The second monitor is
// nearer vertically, 561 against 921, but its 1040 across makes it the farther one.
TEST_F(MonitorsTest, APointOutsideEveryMonitorBelongsToTheNearest) {
  struct Case {
    WindowPoint point;
    std::size_t monitor;
  };
  use_monitors(kTwoWithGap);
  const Case cases[] = {
      {{100, 100}, 0},      // inside the first
      {{2500, 700}, 1},     // inside the second
      {{1919, 1079}, 0},    // the first's last pixel
      {{1920, 500}, 0},     // in the gap, 1 from the first and 80 from the second
      {{1990, 500}, 1},     // in the gap, 10 from the second
      {{1900, 1400}, 1},    // below the first, beside the second: 321 down against 100 across
      {{-500, 500}, 0},     // left of everything
      {{10000, -50}, 1},    // right of and above everything
      {{960, 2000}, 0},     // below the first: 921 down against 1040 across and 561 down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_of(monitor_from_point(c.point)), c.monitor) << c.point.x << "," << c.point.y;
  }
}

// Overlap is an area, not a width. In the fourth case the first monitor holds 420 x 80 = 33600
// pixels and the second 40 x 440 = 17600, so the first wins although the centre (1730, 1700) lies
// 621 below it and only 190 across and 261 down from the second.
TEST_F(MonitorsTest, ARectangleBelongsToTheMonitorItOverlapsMostElseTheOneNearestItsCentre) {
  struct Case {
    WindowRect rect;
    std::size_t monitor;
  };
  use_monitors(kTwoMonitors);
  const Case cases[] = {
      {{1800, 100, 2100, 200}, 1},   // 120 across the first, 180 across the second
      {{1700, 100, 2000, 200}, 0},   // 220 against 80
      {{1800, 1200, 1950, 1300}, 1}, // only the second holds any of it
      {{1500, 1000, 1960, 2400}, 0}, // more on the first, though its centre is nearer the second
      {{5000, 0, 5100, 100}, 1},     // off the desktop to the right
      {{-300, 0, -100, 100}, 0},     // off to the left
      {{500, 500, 500, 500}, 0},     // empty: its centre decides
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_of(monitor_from_rect(c.rect)), c.monitor) << c.rect.left << "," << c.rect.top;
  }
}

TEST_F(MonitorsTest, ABadValueIsReportedOnceByNameAndTheDefaultIsUsed) {
  // The second monitor would span x 1000 to 2920 and so share 920 columns with the first.
  constexpr const char* kOverlapping = "1920x1080;1920x1080+1000+0";
  use_monitors(kOverlapping);
  EXPECT_EQ(infos(), std::vector{info(WindowRect{0, 0, 1920, 1080}, true)});
  (void)monitor_from_point(WindowPoint{0, 0});
  // Several lookups have run by now, and still a single line is expected.
  const auto seen = lines();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_TRUE(seen[0].starts_with("TAVN_MONITORS \"1920x1080;1920x1080+1000+0\": ")) << seen[0];
  EXPECT_NE(seen[0].find("overlap"), std::string::npos) << seen[0];
  EXPECT_TRUE(seen[0].ends_with("; using one 1920x1080 monitor at 96 dpi")) << seen[0];
}

TEST_F(MonitorsTest, TheVariableIsReadOnceEvenWhenManyThreadsAskFirst) {
  // A DPI of 47 is just under the accepted minimum of 48. Each reading of this bad value would
  // report a line, so the number of lines shows how often the variable was read.
  use_monitors("1920x1080@47");
  std::vector<std::thread> threads;
  std::atomic<int> single_monitor{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      if (enum_display_monitors().size() == 1) ++single_monitor;
    });
  }
  for (auto& thread : threads) thread.join();
  // The fallback layout also has one monitor, so this checks that no thread saw an empty or
  // half-built list.
  EXPECT_EQ(single_monitor.load(), 8);
  EXPECT_EQ(lines().size(), 1U);
}

TEST_F(MonitorsTest, AChangedVariableCountsOnlyAfterAReload) {
  use_monitors(kTwoMonitors);
  ASSERT_EQ(enum_display_monitors().size(), 2U);
  // This override is nested in the fixture's. It ends with the test body, before TearDown, so the
  // two are undone in reverse order.
  const testdata::ScopedEnv changed("TAVN_MONITORS", "1920x1080");
  EXPECT_EQ(enum_display_monitors().size(), 2U);
  reload_monitors_from_environment();
  EXPECT_EQ(enum_display_monitors().size(), 1U);
}

// The second monitor covers -1920,-200 to 0,880 and the third 1920,600 to 2720,1200. The union is
// therefore 2720 + 1920 = 4640 wide and 1200 + 200 = 1400 high, while the plain screen metrics
// stay those of the primary.
TEST_F(MonitorsTest, TheVirtualScreenSpansEveryMonitor) {
  use_monitors("1920x1080@120;1920x1080-1920-200;800x600+1920+600");
  EXPECT_EQ(virtual_screen(), (WindowRect{-1920, -200, 2720, 1200}));
  EXPECT_EQ(system_metric(kSmXVirtualScreen), -1920);
  EXPECT_EQ(system_metric(kSmYVirtualScreen), -200);
  EXPECT_EQ(system_metric(kSmCxVirtualScreen), 4640);
  EXPECT_EQ(system_metric(kSmCyVirtualScreen), 1400);
  EXPECT_EQ(system_metric(kSmCxScreen), 1920);
  EXPECT_EQ(system_metric(kSmCyScreen), 1080);
  // An index that is none of the six named above gives 0.
  EXPECT_EQ(system_metric(2), 0);
  // The primary's DPI, though the other two monitors are at 96.
  EXPECT_EQ(device_caps_logpixels(), 120U);
}

TEST_F(MonitorsTest, HandlesOfAReplacedLayoutNameNothing) {
  use_monitors(kTwoMonitors);
  const MonitorHandle second = enum_display_monitors().at(1);
  // The new layout equals the old one in rectangles and DPI, so the old handle can fail only
  // because the layout was replaced, not because its monitor looks different.
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                            monitor_with_task_bar(WindowRect{1920, 0, 4480, 1440}, 144)}));
  EXPECT_EQ(monitor_info(second), std::nullopt);
  EXPECT_EQ(dpi_for_monitor(second), std::nullopt);
  EXPECT_EQ(monitor_info(MonitorHandle{}), std::nullopt);
  EXPECT_EQ(dpi_for_monitor(enum_display_monitors().at(1)), 144U);
}

// Three refusals: no monitor at all, two that overlap, and a DPI of 20, below the minimum of 48.
// The earlier layout must survive each of them unchanged.
TEST_F(MonitorsTest, ALayoutThatIsNoDesktopIsRefusedAndTheOldOneStays) {
  use_monitors(kTwoMonitors);
  const auto before = infos();
  EXPECT_FALSE(set_monitors({}));
  EXPECT_FALSE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 96),
                             monitor_with_task_bar(WindowRect{1000, 0, 2920, 1080}, 96)}));
  EXPECT_FALSE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 1920, 1080}, 20)}));
  EXPECT_EQ(infos(), before);
}

TEST_F(MonitorsTest, TheProcessWorkAreasAreTheNearestMonitorsWorkArea) {
  use_monitors(kTwoMonitors);
  const auto areas = process_monitor_work_areas();
  // The point lies right of the desktop, so the nearest monitor answers, with its work area: the
  // bottom is 1400 and not 1440.
  const auto beside_second = areas->nearest_work_area(6000, 300);
  ASSERT_TRUE(beside_second);
  EXPECT_EQ(beside_second->left, 1920);
  EXPECT_EQ(beside_second->top, 0);
  EXPECT_EQ(beside_second->right, 4480);
  EXPECT_EQ(beside_second->bottom, 1400);
  const auto on_first = areas->nearest_work_area(10, 10);
  ASSERT_TRUE(on_first);
  EXPECT_EQ(on_first->width(), 1920);
  EXPECT_EQ(on_first->bottom, 1040);
}

struct SeenMessage {
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::optional<WindowRect> suggested;  // what WM_DPICHANGED's lparam pointed at
  friend bool operator==(const SeenMessage&, const SeenMessage&) = default;
};

// The procedure keeps a reference to the caller's vector, so the vector must outlive the window.
WindowProcedure display_recorder(std::vector<SeenMessage>& seen) {
  return [&seen](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) -> std::intptr_t {
    if (message == kWmDisplayChange) seen.push_back({message, wparam, lparam, std::nullopt});
    // The lparam is an address that no test could predict, so it is recorded as 0 and the
    // rectangle behind it is copied while the message is being handled.
    if (message == kWmDpiChanged) seen.push_back({message, wparam, 0, *reinterpret_cast<const WindowRect*>(lparam)});
    return 0;
  };
}

TEST_F(MonitorsTest, ADisplayChangeTellsEveryWindowAndTheOnesWhoseDpiChangedTheirNewSize) {
  use_monitors(kTwoMonitors);
  // Declared before the windows and still alive when these are destroyed at the end, as the
  // recorders write into them.
  std::vector<SeenMessage> first_seen;
  std::vector<SeenMessage> second_seen;
  const WindowHandle on_first = create_window(display_recorder(first_seen));
  const WindowHandle on_second = create_window(display_recorder(second_seen));
  ASSERT_TRUE(set_window_pos(on_first, ZPlace::Keep, 100, 50, 400, 300, kSwpNoZOrder | kSwpNoActivate));
  ASSERT_TRUE(set_window_pos(on_second, ZPlace::Keep, 2000, 100, 400, 300, kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(dpi_for_window(on_first), 96U);
  EXPECT_EQ(dpi_for_window(on_second), 144U);

  // The primary grows to 2560x1440 at 144 dpi: the first window's monitor changes its DPI, the
  // second window now stands on the primary, which has the DPI its old monitor had.
  ASSERT_TRUE(set_monitors({monitor_with_task_bar(WindowRect{0, 0, 2560, 1440}, 144),
                            monitor_with_task_bar(WindowRect{2560, 0, 4480, 1080}, 96)}));
  (void)process_queued_messages();

  // Width in the low 16 bits and height in the high 16. The 32 expected as wparam below is the
  // colour depth in bits per pixel.
  const std::intptr_t primary_size = 2560 | (1440 << 16);
  // Going from 96 to 144 dpi scales by 1.5, so 400x300 becomes 600x450 with the top left corner
  // kept: 100 + 600 = 700 and 50 + 450 = 500. The wparam carries the new DPI in both halves, and
  // the display change arrives first.
  EXPECT_EQ(first_seen, (std::vector<SeenMessage>{
                            {kWmDisplayChange, 32, primary_size, std::nullopt},
                            {kWmDpiChanged, 144 | (144 << 16), 0, WindowRect{100, 50, 700, 500}},
                        }));
  // This window at 2000,100 now falls inside the primary, 0 to 2560. Its monitor changed but its
  // DPI stayed 144, so there is no DPI message.
  EXPECT_EQ(second_seen, (std::vector<SeenMessage>{{kWmDisplayChange, 32, primary_size, std::nullopt}}));
  EXPECT_EQ(dpi_for_window(on_first), 144U);

  ASSERT_TRUE(destroy_window(on_first));
  ASSERT_TRUE(destroy_window(on_second));
  // A destroyed window gets the default of 96, not the 144 of the present primary, and has no
  // monitor.
  EXPECT_EQ(dpi_for_window(on_first), 96U);
  EXPECT_EQ(monitor_from_window(on_first), std::nullopt);
}

TEST(DpiAwareness, AProcessSetsItOnce) {
  // The setting belongs to the process, so it is reset here against earlier users and again at the
  // end for later ones.
  reset_process_dpi_awareness();
  EXPECT_EQ(process_dpi_awareness_context(), std::nullopt);
  EXPECT_TRUE(set_process_dpi_awareness_context(DpiAwarenessContext::PerMonitorAwareV2));
  // Even repeating the value already set is refused.
  EXPECT_FALSE(set_process_dpi_awareness_context(DpiAwarenessContext::PerMonitorAwareV2));
  EXPECT_FALSE(set_process_dpi_awareness_context(DpiAwarenessContext::SystemAware));
  EXPECT_EQ(process_dpi_awareness_context(), DpiAwarenessContext::PerMonitorAwareV2);
  reset_process_dpi_awareness();
}

// The parser on its own.

struct GoodLayout {
  const char* text;
  // One entry for each monitor in the text's order, with the DPI at the same index of dpis.
  std::vector<WindowRect> rects;
  std::vector<std::uint32_t> dpis;
};

class GoodMonitorLayout : public ::testing::TestWithParam<GoodLayout> {};

TEST_P(GoodMonitorLayout, Reads) {
  const auto parsed = parse_monitor_layout(GetParam().text);
  ASSERT_TRUE(parsed) << parsed.error();
  // Must hold before the loop, which indexes the expected lists by the parsed size.
  ASSERT_EQ(parsed->size(), GetParam().rects.size());
  for (std::size_t i = 0; i < parsed->size(); ++i) {
    EXPECT_EQ((*parsed)[i], monitor_with_task_bar(GetParam().rects[i], GetParam().dpis[i])) << "monitor " << i + 1;
  }
}

// The rows also fix finer points of the syntax: a negative offset may be written -1920 or +-1920,
// leading zeros are plain decimal (048 is 48), and the limits 64, 16384, 48 and 960 are themselves
// accepted.
INSTANTIATE_TEST_SUITE_P(
    MonitorLayout, GoodMonitorLayout,
    ::testing::Values(
        GoodLayout{"1920x1080", {{0, 0, 1920, 1080}}, {96}},
        GoodLayout{"1920x1080@96;2560x1440+1920+0@144", {{0, 0, 1920, 1080}, {1920, 0, 4480, 1440}}, {96, 144}},
        GoodLayout{"1280x1024;1920x1080", {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}}, {96, 96}},
        GoodLayout{"1920x1080;1920x1080-1920+0", {{0, 0, 1920, 1080}, {-1920, 0, 0, 1080}}, {96, 96}},
        GoodLayout{"1920x1080;1920x1080+-1920+0", {{0, 0, 1920, 1080}, {-1920, 0, 0, 1080}}, {96, 96}},
        GoodLayout{"1920x1080;1080x1920+1920-420@120", {{0, 0, 1920, 1080}, {1920, -420, 3000, 1500}}, {96, 120}},
        // Without an offset a monitor stands right of the one before, wherever that one is.
        GoodLayout{"1920x1080;1920x1080+0+1080;800x600",
                   {{0, 0, 1920, 1080}, {0, 1080, 1920, 2160}, {1920, 1080, 2720, 1680}},
                   {96, 96, 96}},
        GoodLayout{"0064x64@048;16384x16384@960", {{0, 0, 64, 64}, {64, 0, 16448, 16384}}, {48, 960}}),
    // Named by their place in the table: the default names would hold the texts' addresses,
    // which differ from run to run.
    [](const ::testing::TestParamInfo<GoodLayout>& info) { return "layout" + std::to_string(info.index); });

struct BadLayout {
  const char* text;
  const char* reason;  // a part of the error
};

class BadMonitorLayout : public ::testing::TestWithParam<BadLayout> {};

TEST_P(BadMonitorLayout, IsRefusedWithItsReason) {
  const auto parsed = parse_monitor_layout(GetParam().text);
  ASSERT_FALSE(parsed) << GetParam().text;
  // Matches a part of the message, so the wording around it may change without breaking the table.
  EXPECT_NE(parsed.error().find(GetParam().reason), std::string::npos) << parsed.error();
}

// Near misses of the accepted forms. --1920 fails although +-1920 is accepted, and a side too long
// for 64 bits gets the ordinary range error. Two monitors of 16384 side by side already end at
// 32768, so that error names monitor 2 and not the third.
INSTANTIATE_TEST_SUITE_P(
    MonitorLayout, BadMonitorLayout,
    ::testing::Values(
        BadLayout{";1920x1080", "monitor 1 is empty"}, BadLayout{"1920x1080;", "monitor 2 is empty"},
        BadLayout{"1920x1080;;800x600", "monitor 2 is empty"},
        BadLayout{"0x1080", "each side must be 64 to 16384"}, BadLayout{"1920x0", "each side must be"},
        BadLayout{"20000x1080", "each side must be"}, BadLayout{"99999999999999999999x1080", "each side must be"},
        BadLayout{"1920x1080@47", "the dpi must be 48..960"}, BadLayout{"1920x1080@961", "the dpi must be"},
        BadLayout{"1920x1080@", "no number after '@'"},
        BadLayout{"1920x1080;1920x1080+1000+0", "overlap"},
        BadLayout{"1920x1080;800x600+100+100", "overlap"},
        BadLayout{"1920x1080+100+0", "the primary (monitor 1) is at 100,0"},
        BadLayout{"1920x1080 ", "\" \" left over"}, BadLayout{"1920x1080@96x", "\"x\" left over"},
        BadLayout{"1920x1080+0+0+0", "\"+0\" left over"}, BadLayout{"1920x1080+0", "not +X+Y"},
        BadLayout{"1920x1080;1920x1080--1920+0", "not +X+Y"}, BadLayout{"1920x1080+ 0+0", "not +X+Y"},
        BadLayout{"1920*1080", "WIDTHxHEIGHT"}, BadLayout{"x1080", "WIDTHxHEIGHT"},
        BadLayout{"1920x", "WIDTHxHEIGHT"},
        BadLayout{"16384x1080;16384x1080;16384x1080", "monitor 2 (\"16384x1080\") reaches past"},
        BadLayout{"1920x1080;1920x1080+40000+0", "outside the screen coordinates"}),
    [](const ::testing::TestParamInfo<BadLayout>& info) { return "layout" + std::to_string(info.index); });

}  // namespace
}  // namespace tavn
