// SPDX-License-Identifier: Apache-2.0
// A window's rounded region: which pixels it keeps, and that the composed picture is cut to it.
#include <gtest/gtest.h>

#include "platform/window_system/text_drawing.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::picture_word;
using testdata::RecordingClass;

TEST(WindowRegion, ARoundedRegionKeepsItsRectangleLessTheCornersOutsideTheEllipse) {
  const WindowRegion region{WindowRect{1, 1, 100, 60}, 22, 22};
  struct Case {
    WindowPoint pixel;
    bool inside;
  };
  const Case cases[] = {
      {{0, 30}, false},   // left of the rectangle
      {{1, 30}, true},    // its left edge
      {{99, 30}, true},   // its last column
      {{100, 30}, false}, // the right edge belongs to the neighbour
      {{50, 0}, false},   {{50, 1}, true}, {{50, 59}, true}, {{50, 60}, false},
      {{1, 1}, false},    // the top-left corner is cut
      {{3, 3}, false},
      {{5, 5}, true},     // well inside the corner's quarter ellipse
      {{99, 59}, false},  // the bottom-right corner is cut
      {{96, 56}, true},
      {{12, 1}, true},    // past the corner's ellipse along the edge
      {{1, 12}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(region_contains(region, c.pixel), c.inside) << c.pixel.x << "," << c.pixel.y;
  }
  // No ellipse: square corners.
  EXPECT_TRUE(region_contains(WindowRegion{WindowRect{1, 1, 100, 60}, 0, 0}, WindowPoint{1, 1}));
}

TEST(WindowRegion, TheComposedPictureIsTransparentOutsideTheRegion) {
  RecordingClass windows("RegionWindow");
  const WindowHandle top = windows.make(10, 10, 100, 60, kWsPopup);
  const WindowHandle child = windows.make(0, 0, 20, 20, kWsChild | kWsVisible, 0, top);
  for (const WindowHandle w : {top, child}) {
    const DeviceContext dc = get_dc(w);
    (void)fill_rect(dc, WindowRect{0, 0, 100, 60}, rgb(0, 0, 0xFF));
    release_dc(w, dc);
  }
  ASSERT_TRUE(set_window_region(top, WindowRegion{WindowRect{1, 1, 100, 60}, 22, 22}));
  const auto image = compose_window_image(top);
  ASSERT_TRUE(image);
  const auto at = [&](std::int32_t x, std::int32_t y) { return image->words[static_cast<std::size_t>(y) * 100 + x]; };
  EXPECT_EQ(at(0, 0), 0U);
  EXPECT_EQ(at(2, 2), 0U);   // the child's corner too: it lies under the region's cut
  EXPECT_EQ(at(0, 30), 0U);
  EXPECT_EQ(at(99, 59), 0U);
  EXPECT_EQ(at(50, 30), picture_word(rgb(0, 0, 0xFF)));
  EXPECT_EQ(at(10, 10), picture_word(rgb(0, 0, 0xFF)));
  // Without a region the whole picture shows.
  ASSERT_TRUE(set_window_region(top, std::nullopt));
  EXPECT_EQ(compose_window_image(top)->words[0], picture_word(rgb(0, 0, 0xFF)));
}

TEST(WindowRegion, TheRegionBoxIsItsBoundingRectangleAndNoneWithoutARegion) {
  RecordingClass windows("RegionBoxWindow");
  const WindowHandle top = windows.make(10, 10, 100, 60, kWsPopup);
  EXPECT_EQ(get_window_rgn_box(top), std::nullopt) << "no region: ERROR";
  const std::uint64_t sets = window_region_sets();
  ASSERT_TRUE(set_window_region(top, WindowRegion{WindowRect{0, 10, 100, 60}, 0, 0}));
  EXPECT_EQ(get_window_rgn_box(top), (WindowRect{0, 10, 100, 60}));
  // CreateRectRgn orders its corners: the box does too.
  ASSERT_TRUE(set_window_region(top, WindowRegion{WindowRect{100, 60, 0, 10}, 0, 0}));
  EXPECT_EQ(get_window_rgn_box(top), (WindowRect{0, 10, 100, 60}));
  ASSERT_TRUE(set_window_region(top, std::nullopt));
  EXPECT_EQ(get_window_rgn_box(top), std::nullopt);
  EXPECT_EQ(window_region_sets(), sets + 3) << "each successful SetWindowRgn counts";
  EXPECT_EQ(get_window_rgn_box(WindowHandle{0xDEAD}), std::nullopt);
  EXPECT_FALSE(set_window_region(WindowHandle{0xDEAD}, std::nullopt));
  EXPECT_EQ(window_region_sets(), sets + 3) << "a failed call does not";
}

}  // namespace
}  // namespace tavn
