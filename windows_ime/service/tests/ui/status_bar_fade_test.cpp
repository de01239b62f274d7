// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_fade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/paint.h"

namespace tavn {
namespace {

// Pins down the rules behind the bar's widening: when it should be expanded, how far the animation
// has come, which edge stays put and how two painted frames mix. The first three tests pass plain
// numbers, times included, so no window or clock is needed; the last paints small solid frames and
// reads pixels back. In this first test a reason to expand clears the deadline, the first quiet
// update sets it to now plus 700 (1000 gives 1700), and the bar collapses at 1700 itself, not one
// millisecond later.
TEST(StatusBarFade, ItStaysExpandedSevenHundredMillisecondsAfterTheLastReason) {
  EXPECT_EQ(expansion_target(true, false, std::nullopt, 1000), (ExpansionTarget{true, std::nullopt, 1.0F}));
  EXPECT_EQ(expansion_target(false, true, std::nullopt, 1000), (ExpansionTarget{true, 1700, 1.0F})) << "first quiet update";
  EXPECT_EQ(expansion_target(false, true, 1700, 1699), (ExpansionTarget{true, 1700, 1.0F}));
  EXPECT_EQ(expansion_target(false, true, 1700, 1700), (ExpansionTarget{false, std::nullopt, 0.0F}));
  EXPECT_EQ(expansion_target(true, true, 1700, 1500), (ExpansionTarget{true, std::nullopt, 1.0F})) << "active again";
  EXPECT_EQ(expansion_target(false, false, std::nullopt, 1500), (ExpansionTarget{false, std::nullopt, 0.0F}));
}

// The curve is 1 - (1 - t/180)³. At 60 ms two thirds of the time remain, so 8/27 of the way is
// left; at 120 ms it is 1/27. Past 180 ms the value stays at its end.
TEST(StatusBarFade, TheWideningEasesOutCubicallyOver180Milliseconds) {
  const struct {
    std::uint64_t ms;
    float widening;
  } probes[] = {{0, 0.0F}, {60, 1.0F - 8.0F / 27.0F}, {120, 1.0F - 1.0F / 27.0F}, {180, 1.0F}, {500, 1.0F}};
  for (const auto& p : probes) {
    EXPECT_NEAR(eased_anim_value(0.0F, 1.0F, p.ms), p.widening, 1e-6) << p.ms;
    // Narrowing eases out as well, so it is fast at first: after 60 ms the value is already down
    // to 8/27.
    EXPECT_NEAR(eased_anim_value(1.0F, 0.0F, p.ms), 1.0F - p.widening, 1e-6) << p.ms;
  }
  // An animation turned round midway starts from the value it had reached, so the bar doesn't
  // jump: 0.5 + 0.5 × 19/27 is about 0.85.
  EXPECT_NEAR(eased_anim_value(0.5F, 1.0F, 60), 0.5F + 0.5F * (1.0F - 8.0F / 27.0F), 1e-6) << "from where it was";
  EXPECT_FALSE(animation_done(179));
  EXPECT_TRUE(animation_done(180));
  // The first flag wins when both are set, and with neither there is no period at all, so no timer
  // needs to run.
  EXPECT_EQ(status_bar_timer_period(true, true), 16U);
  EXPECT_EQ(status_bar_timer_period(false, true), 50U);
  EXPECT_EQ(status_bar_timer_period(false, false), std::nullopt);
}

// A snapped side decides alone, even where the bar would overflow. Otherwise the anchor changes
// only for lack of room as 60 grows to 400: anchored at 100 the left edge would land at 100 + 60 -
// 400 = -240, and unanchored at 1800 the right edge would reach 2200, past 1920.
TEST(StatusBarFade, TheRightEdgeStaysWhereTheBarWouldOtherwiseLeaveItsArea) {
  const StatusBarArea area{0, 0, 1920, 1040};
  const struct {
    const char* what;
    bool anchored;
    BarEdge edge;
    float pos_x;
    bool expected;
  } cases[] = {
      {"snapped right", false, BarEdge::Right, 100, true},
      {"snapped left", true, BarEdge::Left, 1800, false},
      {"anchored, room to grow left", true, BarEdge::None, 500, true},
      {"anchored, no room left: by the right side", true, BarEdge::Top, 100, false},
      {"not anchored, room to the right", false, BarEdge::Bottom, 500, false},
      {"not anchored, no room to the right", false, BarEdge::None, 1800, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_anchored_right(c.anchored, c.edge, c.pos_x, 60, 400, area), c.expected) << c.what;
  }
}

// The frame has no items and a zero handle; a test that needs them fills them in afterwards.
StatusBarPaint solid(std::uint32_t width, std::uint32_t height, Color colour) {
  StatusBarPaint frame{*Pixmap::create(width, height), {}, 0, 0, 0, 0, width, height};
  fill_rect(frame.picture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, Paint{colour});
  return frame;
}

TEST(StatusBarFade, HalfWayTheFrameIsHalfAsWideBlendsBothAndMovesTheItemsWithTheRightEdge) {
  const StatusBarPaint collapsed = solid(40, 30, {1, 0, 0, 1});
  StatusBarPaint expanded = solid(201, 32, {0, 0, 1, 1});
  expanded.items = {{150, 4, 28, 24, StatusItemKind::Settings}};
  expanded.handle_left = 2;
  expanded.handle_top = 2;
  expanded.handle_right = 8;
  expanded.handle_bottom = 30;
  // The corner check below needs a real radius; with square corners pixel (0, 0) would be painted.
  ASSERT_GT(backdrop_catalog().status_bar.corner_radius, 1.0F);
  for (const bool anchored_right : {false, true}) {
    const auto frame = cross_fade_status_bar(collapsed, expanded, 0.5F, anchored_right, 144);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, static_cast<std::uint32_t>(std::round(40 + (201 - 40) / 2.0F)));
    EXPECT_EQ(frame->height, 32U);
    // The width is 40 + 80.5 rounded to 121, so with the right edge fixed everything moves by 121
    // - 201 = -80 and the item at 150 lands at 70.
    const float shift = anchored_right ? static_cast<float>(frame->width) - 201.0F : 0.0F;
    EXPECT_FLOAT_EQ(frame->items.at(0).x, 150 + shift);
    EXPECT_FLOAT_EQ(frame->handle_left, 2 + shift);
    EXPECT_EQ(frame->picture.pixel(0, 0).a, 0) << "the rounded corner is clipped";
    // Where both frames lie: blue at half under red at half.
    const std::uint32_t x = anchored_right ? frame->width - 20 : 20;
    const Rgba8 both = frame->picture.pixel(x, 15);
    EXPECT_NEAR(both.r, 128, 2);
    EXPECT_NEAR(both.b, 64, 2);
    EXPECT_NEAR(both.a, 191, 1);
    // Where only the expanded one does: blue at half.
    const std::uint32_t only = anchored_right ? 20 : frame->width - 20;
    EXPECT_EQ(frame->picture.pixel(only, 15).r, 0);
    EXPECT_NEAR(frame->picture.pixel(only, 15).b, 128, 1);
  }
  // A right side of zero means there is no handle, so it must not be shifted: the left side comes
  // out as 0 although the input still says 2.
  expanded.handle_right = 0;
  const auto without_handle = cross_fade_status_bar(collapsed, expanded, 0.25F, true, 96);
  ASSERT_TRUE(without_handle.has_value());
  EXPECT_EQ(without_handle->handle_right, 0.0F);
  EXPECT_EQ(without_handle->handle_left, 0.0F);
}

}  // namespace
}  // namespace tavn
