// SPDX-License-Identifier: Apache-2.0
// The emoji panel's frame image: a shadow card whose interior is cut away, leaving a 3-pixel band
// inside the outline and the shadow outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "emoji_panel_fixture.h"
#include "gfx/emoji_panel.h"
#include "pixel_near.h"

namespace tavn {
namespace {

using testdata::near;
using testdata::opaque;

const Color kFill{0.95F, 0.94F, 0.9F, 1.0F};
const Color kOutline{0.6F, 0.6F, 0.6F, 1.0F};

TEST(PanelChrome, MarginsAndSizes) {
  struct Case {
    std::uint32_t dpi;
    float margin;  // ceil(4.5 · max(dpi, 48) / 96)
  };
  const Case cases[] = {{96, 5}, {144, 7}, {192, 9}, {48, 3}, {20, 3}, {120, 6}};
  for (const Case& c : cases) {
    const auto chrome = paint_panel_chrome(420, 400, 12, kFill, kOutline, false, c.dpi);
    ASSERT_TRUE(chrome) << c.dpi;
    EXPECT_EQ(chrome->second, c.margin) << c.dpi;
    EXPECT_EQ(chrome->first.width(), 420 + 2 * c.margin) << c.dpi;
    EXPECT_EQ(chrome->first.height(), 400 + 2 * c.margin) << c.dpi;
  }
}

TEST(PanelChrome, OnlyTheEdgeBandAndTheShadowArePainted) {
  for (const bool dark : {false, true}) {
    for (const std::uint32_t dpi : {96U, 144U}) {
      const auto chrome = paint_panel_chrome(300, 200, 12, kFill, kOutline, dark, dpi);
      ASSERT_TRUE(chrome);
      const Pixmap& p = chrome->first;
      const auto m = static_cast<std::uint32_t>(chrome->second);
      SCOPED_TRACE(std::to_string(dpi) + (dark ? " dark" : " light"));
      EXPECT_EQ(p.pixel(p.width() / 2, p.height() / 2), (Rgba8{0, 0, 0, 0}));
      // Along the middle row: shadow, outline, two pixels of fill, then the hole.
      const std::uint32_t y = p.height() / 2;
      EXPECT_GT(p.pixel(m - 1, y).a, 0);
      EXPECT_LT(p.pixel(m - 1, y).a, 64);
      EXPECT_TRUE(near(p.pixel(m, y), opaque(kOutline), 1));
      EXPECT_TRUE(near(p.pixel(m + 1, y), opaque(kFill), 1));
      EXPECT_TRUE(near(p.pixel(m + 2, y), opaque(kFill), 1));
      for (std::uint32_t x = m + 3; x < p.width() - m - 3; ++x) ASSERT_EQ(p.pixel(x, y).a, 0) << x;
      EXPECT_TRUE(near(p.pixel(p.width() - m - 2, y), opaque(kFill), 1));
      EXPECT_TRUE(near(p.pixel(p.width() - m - 1, y), opaque(kOutline), 1));
      // Down the middle column the same, top and bottom.
      const std::uint32_t x = p.width() / 2;
      for (std::uint32_t row = m + 3; row < p.height() - m - 3; ++row) ASSERT_EQ(p.pixel(x, row).a, 0) << row;
      EXPECT_TRUE(near(p.pixel(x, m + 2), opaque(kFill), 1));
      EXPECT_TRUE(near(p.pixel(x, p.height() - m - 3), opaque(kFill), 1));
      // The whole hole, short of its rounded corners, is empty.
      std::uint32_t painted = 0;
      const std::uint32_t r = 9;
      for (std::uint32_t row = m + 3 + r; row < p.height() - m - 3 - r; ++row) {
        for (std::uint32_t col = m + 3; col < p.width() - m - 3; ++col) painted += p.pixel(col, row).a > 0 ? 1 : 0;
      }
      EXPECT_EQ(painted, 0U);
    }
  }
}

TEST(PanelChrome, TheHolesCornersAreAntiAliasedAndTheShadowDarkensInDarkMode) {
  const auto light = paint_panel_chrome(300, 200, 12, kFill, kOutline, false, 96);
  const auto dark = paint_panel_chrome(300, 200, 12, kFill, kOutline, true, 96);
  ASSERT_TRUE(light && dark);
  const Pixmap& p = light->first;
  // The hole's corner: radius 9 about (17, 17). Pixels its arc crosses, well inside the card's own
  // corner (radius 12 about the same point), are cleared in part.
  std::uint32_t partial = 0;
  for (std::uint32_t y = 8; y < 17; ++y) {
    for (std::uint32_t x = 8; x < 17; ++x) {
      const float d = std::hypot(17.0F - (static_cast<float>(x) + 0.5F), 17.0F - (static_cast<float>(y) + 0.5F));
      const std::uint8_t a = p.pixel(x, y).a;
      if (d >= 8.0F && d <= 10.0F) partial += a > 0 && a < 250 ? 1 : 0;
    }
  }
  EXPECT_GE(partial, 4U);
  // The hole's radius is the card's less the band: clear well inside its arc, whole band outside it.
  EXPECT_EQ(p.pixel(11, 11).a, 0);
  EXPECT_GT(p.pixel(9, 9).a, 250);
  const std::uint32_t y = p.height() / 2;
  EXPECT_GT(dark->first.pixel(3, y).a, p.pixel(3, y).a);
  // The shadow falls downward: more of it below the card than above.
  const std::uint32_t x = p.width() / 2;
  EXPECT_GT(p.pixel(x, p.height() - 3).a, p.pixel(x, 2).a);
}

TEST(PanelChrome, NothingWithoutAPicture) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string_view what;
    float width, height;
  };
  const Case cases[] = {
      {"a width that converts to 0", -10, 100},
      {"a height that converts to 0", 100, -10},
      {"a width that is not a number", nan, 100},
      {"a width beyond a pixmap", 6e8F, 100},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(paint_panel_chrome(c.width, c.height, 12, kFill, kOutline, false, 96)) << c.what;
  // Too narrow for a hole: the card stays whole.
  const auto narrow = paint_panel_chrome(4, 40, 12, kFill, kOutline, false, 96);
  ASSERT_TRUE(narrow);
  EXPECT_GT(narrow->first.pixel(7, 25).a, 200);
}

}  // namespace
}  // namespace tavn
