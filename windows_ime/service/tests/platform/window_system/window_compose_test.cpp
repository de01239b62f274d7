// SPDX-License-Identifier: Apache-2.0
// A window's picture composed with its children's, and the caret's hide count.
#include <gtest/gtest.h>

#include "platform/window_system/text_drawing.h"
#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::picture_word;
using testdata::RecordingClass;

constexpr std::uint32_t kRed = rgb(0xFF, 0, 0);
constexpr std::uint32_t kGreen = rgb(0, 0xFF, 0);
constexpr std::uint32_t kBlue = rgb(0, 0, 0xFF);
constexpr std::uint32_t kWhite = rgb(0xFF, 0xFF, 0xFF);
constexpr std::uint32_t kYellow = rgb(0xFF, 0xFF, 0);


void paint_whole(WindowHandle window, std::uint32_t colour) {
  const DeviceContext dc = get_dc(window);
  (void)fill_rect(dc, WindowRect{0, 0, 1000, 1000}, colour);
  release_dc(window, dc);
}

TEST(WindowCompose, ChildrenLieAtTheirPlacesClippedToTheirParentsAndHiddenOnesAreLeftOut) {
  RecordingClass windows("ComposeWindow");
  const WindowHandle top = windows.make(500, 500, 100, 80, kWsPopup);  // hidden itself: still composed
  const WindowHandle a = windows.make(10, 10, 30, 20, kWsChild | kWsVisible, 0, top);
  const WindowHandle in_a = windows.make(20, 5, 30, 30, kWsChild | kWsVisible, 0, a);  // runs past a
  const WindowHandle corner = windows.make(90, 70, 20, 20, kWsChild | kWsVisible, 0, top);  // runs past top
  const WindowHandle hidden = windows.make(0, 0, 5, 5, kWsChild, 0, top);
  const WindowHandle under = windows.make(55, 10, 10, 10, kWsChild | kWsVisible, 0, top);
  const WindowHandle over = windows.make(60, 10, 10, 10, kWsChild | kWsVisible, 0, top);  // made later: on top
  paint_whole(top, kRed);
  paint_whole(a, kGreen);
  paint_whole(in_a, kBlue);
  paint_whole(corner, kWhite);
  paint_whole(hidden, kYellow);
  paint_whole(over, kBlue);
  paint_whole(under, kWhite);

  const auto image = compose_window_image(top);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 100U);
  ASSERT_EQ(image->height, 80U);
  struct Probe {
    std::int32_t x;
    std::int32_t y;
    std::uint32_t colour;
  };
  const Probe probes[] = {
      {0, 0, kRed},      {2, 2, kRed},       // the hidden child is not shown
      {10, 10, kGreen},  {29, 14, kGreen},   // a, left of its child
      {30, 15, kBlue},   {39, 29, kBlue},    // a's child inside a
      {40, 15, kRed},    {45, 30, kRed},     // a's child past a is cut
      {9, 9, kRed},      {89, 69, kRed},
      {90, 70, kWhite},  {99, 79, kWhite},   // cut to the top window
      {57, 12, kWhite},  {62, 12, kBlue},    // the lower sibling is covered where they overlap
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(image->words[static_cast<std::size_t>(p.y) * 100 + p.x], picture_word(p.colour)) << p.x << "," << p.y;
  }

  (void)destroy_window(top);
  EXPECT_EQ(compose_window_image(top), std::nullopt);
}

TEST(CaretVisibility, AHiddenCaretIsNotReportedUntilItIsShownAsOftenAsItWasHidden) {
  RecordingClass windows("CaretWindow");
  const WindowHandle window = windows.make(0, 0, 100, 40, kWsPopup | kWsVisible);
  const WindowHandle other = windows.make(0, 50, 100, 40, kWsPopup | kWsVisible);
  ASSERT_TRUE(set_active_window(window));
  destroy_caret();
  EXPECT_FALSE(hide_caret(window));  // no caret
  EXPECT_FALSE(show_caret(window));
  const WindowRect caret{5, 2, 6, 18};
  set_caret(window, caret);
  const auto reported = [] { return get_gui_thread_info().value_or(GuiThreadInfo{}).caret_window; };
  EXPECT_EQ(reported(), window);
  EXPECT_FALSE(hide_caret(other));  // not its caret
  EXPECT_TRUE(hide_caret(window));
  EXPECT_TRUE(hide_caret(WindowHandle{}));  // a null window names the thread's caret
  EXPECT_EQ(reported(), std::nullopt);
  set_caret(window, WindowRect{9, 2, 10, 18});  // moving it keeps it hidden
  EXPECT_TRUE(show_caret(window));
  EXPECT_EQ(reported(), std::nullopt);
  EXPECT_TRUE(show_caret(window));
  EXPECT_EQ(reported(), window);
  EXPECT_EQ(get_gui_thread_info()->caret, (WindowRect{9, 2, 10, 18}));
  EXPECT_TRUE(show_caret(window));  // more shows than hides change nothing
  EXPECT_TRUE(hide_caret(window));
  EXPECT_EQ(reported(), std::nullopt);
  // A caret made for another window starts shown.
  set_caret(other, caret);
  EXPECT_EQ(reported(), other);
  destroy_caret();
  (void)set_active_window(WindowHandle{});
}

}  // namespace
}  // namespace tavn
