// SPDX-License-Identifier: Apache-2.0
// The emoji window's pointer and painting messages: hover and leave, the wheel over the grid and
// over the tab strip, the search box's colours, and the frame that never takes activation.
#include <gtest/gtest.h>

#include "emoji_window_fixture.h"

namespace tavn {
namespace {

using testdata::EmojiWindowTest;

class EmojiWindowPointer : public EmojiWindowTest {};

TEST_F(EmojiWindowPointer, HoveringACellMarksItAndLeavingTheWindowClearsItWithARender) {
  open();
  ASSERT_GT(window().item_rects.size(), 3U);
  move_mouse(screen_point(window().item_rects[3]));
  pump();
  EXPECT_EQ(window().hovered_cell, 3U);
  EXPECT_TRUE(window().tracking_leave);
  const std::uint64_t renders = window().render_count;
  move_mouse(WindowPoint{5, 5});  // over the application window
  pump();
  EXPECT_EQ(window().hovered_cell, std::nullopt);
  EXPECT_FALSE(window().tracking_leave);
  EXPECT_EQ(window().render_count, renders + 1);
}

TEST_F(EmojiWindowPointer, TheWheelScrollsTheGridOrTheTabStripUnderThePointer) {
  struct Case {
    const char* name;
    bool over_tabs;
  };
  for (const Case& c : {Case{"grid", false}, Case{"tab strip", true}}) {
    SCOPED_TRACE(c.name);
    open();
    ASSERT_GT(window().max_scroll, 0.0F);
    ASSERT_GT(window().tab_max_scroll, 0.0F);
    move_mouse(screen_point(c.over_tabs ? window().tab_rects[1] : window().item_rects[12]));
    pump();
    wheel(-120);
    pump();
    EXPECT_EQ(c.over_tabs ? window().tab_scroll : window().scroll, 48.0F);
    EXPECT_EQ(c.over_tabs ? window().scroll : window().tab_scroll, 0.0F);
    // Back past the top stays at the top.
    wheel(360);
    pump();
    EXPECT_EQ(window().scroll, 0.0F);
    EXPECT_EQ(window().tab_scroll, 0.0F);
    key(kVkEscape);
  }
}

TEST_F(EmojiWindowPointer, TheSearchBoxPaintsInThePalettesBackgroundAndFocusIsRendered) {
  open();
  EXPECT_TRUE(window().search_focused);
  ASSERT_TRUE(redraw_window(window().search_box));
  const std::optional<std::intptr_t> brush = edit_background_brush(window().search_box);
  ASSERT_TRUE(brush);
  EXPECT_EQ(*brush, window().search_box_brush);
  EXPECT_EQ(solid_brush_colour(*brush), colour_ref(tool_color(window().palette, kSearchBoxColour)));
  // Each render replaces the brush: only the newest lives.
  const std::size_t brushes = live_solid_brushes();
  render_emoji_window(window());
  EXPECT_EQ(live_solid_brushes(), brushes);
  EXPECT_EQ(solid_brush_colour(*brush), std::nullopt);

  const std::uint64_t renders = window().render_count;
  (void)set_focus(window().window);
  EXPECT_FALSE(window().search_focused);
  EXPECT_EQ(window().render_count, renders + 1);
}

TEST_F(EmojiWindowPointer, TheWindowErasesNothingAndTheFrameNeverActivates) {
  open();
  EXPECT_EQ(send_message(window().window, kWmEraseBkgnd, 0, 0), 1);
  EXPECT_EQ(send_message(window().frame, kWmMouseActivate, 0, 0), kMaNoActivate);
  EXPECT_EQ(send_message(window().window, kWmMouseActivate, 0, 0), kMaActivate);
}

}  // namespace
}  // namespace tavn
