// SPDX-License-Identifier: Apache-2.0
// A laid-out rectangle moved to the screen for a popup: every edge offset by the client origin and
// cut toward zero, saturated at the integer range, not a number giving 0.
#include "window/screen_anchor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "settings_window_fixture.h"

namespace tavn::settings_window {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class ScreenAnchorTest : public testing::SettingsWindowTest {};

TEST_F(ScreenAnchorTest, EdgesMoveByTheClientOriginCutTowardZeroAndSaturated) {
  create();
  const WindowPoint o = client_to_screen(window_, WindowPoint{0, 0}).value_or(WindowPoint{});
  ASSERT_GT(o.x, 0);
  ASSERT_GT(o.y, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    settings_layout::Rect rect;
    WindowRect screen;
  };
  const Case cases[] = {
      {"fractions cut", {20.5F, 40.0F, 300.0F, 36.9F}, {o.x + 20, o.y + 40, o.x + 320, o.y + 76}},
      {"left of the origin by less than a pixel", {-0.5F - static_cast<float>(o.x), 0.0F, 1.0F, 1.0F}, {0, o.y, 0, o.y + 1}},
      {"not a number", {nan, nan, 10.0F, 10.0F}, {0, 0, 0, 0}},
      {"past the range", {1e20F, -1e20F, 0.0F, 0.0F}, {kMax, kMin, kMax, kMin}},
  };
  for (const Case& c : cases) EXPECT_EQ(client_rect_on_screen(window_, c.rect), c.screen) << c.what;
}

}  // namespace
}  // namespace tavn::settings_window
