// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tavn {
namespace {

constexpr std::uint32_t kBlue = 0xFF3A6EA5U;  // the plain desktop
constexpr std::uint32_t kBlack = 0xFF000000U;

WindowImage filled(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
  return WindowImage{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, colour)};
}

// A picture whose every pixel is different and opaque, so a misplaced pixel shows.
WindowImage numbered(std::uint32_t width, std::uint32_t height) {
  WindowImage image = filled(width, height, 0);
  for (std::size_t i = 0; i < image.words.size(); ++i) image.words[i] = 0xFF000000U | (0x10101U * (i + 1));
  return image;
}

// A picture drawn as rows of letters, each letter a colour of the legend.
WindowImage drawn(const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& legend) {
  WindowImage image;
  image.width = static_cast<std::uint32_t>(rows.front().size());
  image.height = static_cast<std::uint32_t>(rows.size());
  for (const std::string& row : rows) {
    for (const char letter : row) image.words.push_back(legend.at(letter));
  }
  return image;
}

TEST(ScreenCapture, WithNoMonitorTheAreaIsTheDesktopBlue) {
  const DesktopBackgrounds none;
  const WindowImage screen = compose_screen({-10, -5, 30, 20}, {}, none);
  EXPECT_EQ(screen, filled(40, 25, kBlue));
}

TEST(ScreenCapture, AnEmptyAreaGivesAnEmptyImage) {
  const DesktopBackgrounds none;
  const WindowImage layer = numbered(2, 2);
  const ScreenLayer layers[] = {{&layer, 0, 0, 255}};
  for (const WindowRect area : {WindowRect{0, 0, 0, 0}, WindowRect{5, 5, 5, 10}, WindowRect{10, 0, 0, 10},
                                WindowRect{0, 10, 10, 0}}) {
    EXPECT_EQ(compose_screen(area, layers, none), WindowImage{}) << area.left << "," << area.top;
  }
}

// Layers at every side of the area, partly and wholly outside, and at the end of the coordinates
// (where the layer's right edge is past the 32-bit range): each screen pixel is the layer's pixel
// under it, or the desktop.
TEST(ScreenCapture, OpaqueLayersAreCopiedAndClippedToTheArea) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const WindowImage layer = numbered(4, 3);
  const WindowRect near_area{100, 50, 108, 56};
  const WindowRect far_area{kMost - 8, 0, kMost, 6};
  struct Case {
    WindowRect area;
    WindowPoint at;
  };
  const Case cases[] = {
      {near_area, {102, 51}}, {near_area, {98, 49}},  {near_area, {106, 54}}, {near_area, {100, 50}},
      {near_area, {97, 52}},  {near_area, {104, 55}}, {near_area, {108, 50}}, {near_area, {100, 56}},
      {near_area, {96, 47}},  {far_area, {kMost - 2, 1}},
  };
  const DesktopBackgrounds none;
  for (const auto& [area, at] : cases) {
    const ScreenLayer layers[] = {{&layer, at.x, at.y, 255}};
    const WindowImage screen = compose_screen(area, layers, none);
    ASSERT_EQ(screen.width, 8U);
    ASSERT_EQ(screen.height, 6U);
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
      for (std::int64_t x = area.left; x < area.right; ++x) {
        const std::int64_t lx = x - at.x;
        const std::int64_t ly = y - at.y;
        const bool covered = lx >= 0 && lx < 4 && ly >= 0 && ly < 3;
        const std::uint32_t expected = covered ? layer.words[ly * 4 + lx] : kBlue;
        ASSERT_EQ(screen.words[(y - area.top) * 8 + (x - area.left)], expected)
            << "layer at " << at.x << "," << at.y << ", pixel " << x << "," << y;
      }
    }
  }
}

// dst = src·α/255 + dst·(1 − srcA·α/255), rounded, over the desktop blue.
TEST(ScreenCapture, TranslucentLayersBlendInPremultipliedSpace) {
  struct Case {
    std::uint32_t source;
    std::uint8_t alpha;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0xFFFF0000U, 128, 0xFF9D3752U},  // opaque red at half the window's alpha
      {0x80008000U, 255, 0xFF1DB752U},  // half-covered green
      {0x80008000U, 128, 0xFF2B927CU},  // both
      {0x40102030U, 200, 0xFF3C71ABU},
      {0xFFFFFFFFU, 1, 0xFF3B6FA5U},
      {0xFF00FF00U, 0, kBlue},  // a window of no alpha shows nothing
      {0x00000000U, 255, kBlue},
      {0x10FF2000U, 255, 0xFFFF879BU},  // red above its alpha (not premultiplied) saturates
  };
  const DesktopBackgrounds none;
  for (const Case& c : cases) {
    const WindowImage layer = filled(1, 1, c.source);
    const ScreenLayer layers[] = {{&layer, 1, 0, c.alpha}};
    const WindowImage screen = compose_screen({0, 0, 3, 1}, layers, none);
    EXPECT_EQ(screen.words, (std::vector<std::uint32_t>{kBlue, c.expected, kBlue}))
        << std::hex << c.source << " at " << std::dec << int{c.alpha};
  }
}

TEST(ScreenCapture, LayersStackBottomToTop) {
  const WindowImage red = filled(2, 1, 0xFFFF0000U);
  const WindowImage green = filled(1, 1, 0xFF00FF00U);
  const WindowImage half_white = filled(1, 1, 0x80808080U);
  const ScreenLayer layers[] = {{&red, 0, 0, 255}, {&green, 1, 0, 255}, {&half_white, 0, 0, 255}};
  const WindowImage screen = compose_screen({0, 0, 3, 1}, layers, DesktopBackgrounds{});
  // half white over red: (128 + 127·255/255, 128 + 0, 128 + 0) with alpha 255.
  EXPECT_EQ(screen.words, (std::vector<std::uint32_t>{0xFFFF8080U, 0xFF00FF00U, kBlue}));
}

TEST(ScreenCapture, MissingOrMalformedPicturesDrawNothing) {
  const WindowImage short_of_pixels{2, 2, {0xFFFF0000U}};
  const WindowImage empty;
  const ScreenLayer layers[] = {{nullptr, 0, 0, 255}, {&short_of_pixels, 0, 0, 255}, {&empty, 0, 0, 255}};
  EXPECT_EQ(compose_screen({0, 0, 2, 2}, layers, DesktopBackgrounds{}), filled(2, 2, kBlue));
}

// Two monitors with a gap between them: a colour on the left one, a picture smaller than the
// right one (a transparent pixel and a half-covered one) over the default blue, black around.
TEST(ScreenCapture, EachMonitorShowsItsOwnBackground) {
  DesktopBackgrounds backgrounds;
  backgrounds.set_colour({0, 0, 3, 2}, 0xFF112233U);
  backgrounds.set_image({5, 0, 8, 3}, drawn({"WT", "HW"}, {{'W', 0xFFFFFFFFU}, {'T', 0}, {'H', 0x80008000U}}));
  const WindowImage screen = compose_screen({-1, -1, 9, 4}, {}, backgrounds);
  const WindowImage expected = drawn(
      {
          "..........",
          ".ccc..WBB.",
          ".ccc..HWB.",
          "......BBB.",
          "..........",
      },
      {{'.', kBlack}, {'c', 0xFF112233U}, {'W', 0xFFFFFFFFU}, {'B', kBlue}, {'H', 0xFF1DB752U}});
  EXPECT_EQ(screen, expected);
}

TEST(ScreenCapture, MonitorBackgroundsAreClippedAndLayersDrawOverThem) {
  DesktopBackgrounds backgrounds;
  backgrounds.set_image({0, 0, 2, 2}, numbered(4, 4));  // larger than its monitor
  backgrounds.set_colour({2, 0, 4, 2}, 0x80000080U);     // not opaque
  const WindowImage half_red = filled(1, 1, 0x80800000U);
  const ScreenLayer layers[] = {{&half_red, 2, 1, 255}};
  const WindowImage screen = compose_screen({0, 0, 4, 2}, layers, backgrounds);
  const WindowImage tile = numbered(4, 4);
  EXPECT_EQ(screen.words, (std::vector<std::uint32_t>{tile.words[0], tile.words[1], 0x80000080U, 0x80000080U,
                                                      tile.words[4], tile.words[5], 0xC0800040U, 0x80000080U}));
}

TEST(ScreenCapture, AMonitorSetAgainIsReplacedInItsPlace) {
  DesktopBackgrounds backgrounds;
  backgrounds.set_image({0, 0, 2, 1}, filled(2, 1, 0xFFFFFFFFU));
  backgrounds.set_colour({1, 0, 3, 1}, 0xFF00FF00U);  // overlaps the first, drawn after it
  backgrounds.set_colour({0, 0, 2, 1}, 0xFFFF0000U);  // the first again: its picture goes
  ASSERT_EQ(backgrounds.monitors().size(), 2U);
  EXPECT_EQ(compose_screen({0, 0, 4, 1}, {}, backgrounds).words,
            (std::vector<std::uint32_t>{0xFFFF0000U, 0xFF00FF00U, 0xFF00FF00U, kBlack}));
}

TEST(ScreenCapture, TheProcessBackgroundsAreSetAndCleared) {
  const WindowImage green = filled(1, 1, 0xFF00FF00U);
  const ScreenLayer layers[] = {{&green, 0, 0, 255}};
  clear_desktop_backgrounds();
  set_desktop_background({0, 0, 1, 1}, 0xFFFF0000U);
  set_desktop_background_image({1, 0, 2, 1}, filled(1, 1, 0xFF0000FFU));
  const WindowImage set = compose_screen({0, 0, 3, 1}, layers);
  clear_desktop_backgrounds();
  EXPECT_EQ(set.words, (std::vector<std::uint32_t>{0xFF00FF00U, 0xFF0000FFU, kBlack}));
  EXPECT_EQ(compose_screen({0, 0, 3, 1}, {}).words, (std::vector<std::uint32_t>{kBlue, kBlue, kBlue}));
}

}  // namespace
}  // namespace tavn
