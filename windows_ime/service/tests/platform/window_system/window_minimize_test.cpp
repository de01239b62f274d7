// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "window_test_support.h"

namespace tavn {
namespace {

using testdata::RecordingClass;

TEST(WindowMinimize, MinimiseGivesUpActivationAndRestoreShowsAndActivatesAgain) {
  RecordingClass windows("MinimizeTest");
  const WindowHandle window = windows.make(0, 0, 300, 300, kWsPopup);
  (void)show_window(window, kSwShow);
  ASSERT_EQ(get_active_window(), window);
  EXPECT_FALSE(is_iconic(window));

  // The true result tells that the window was visible before the call. The restore below also gets
  // true, since a minimised window counts as visible.
  EXPECT_TRUE(show_window(window, kSwMinimize));
  EXPECT_TRUE(is_iconic(window));
  // Win32 keeps a minimised window visible: only its place changes.
  EXPECT_TRUE(is_window_visible(window));
  // No other window is there to take over, so nothing is active.
  EXPECT_EQ(get_active_window(), std::nullopt);

  EXPECT_TRUE(show_window(window, kSwRestore));
  EXPECT_FALSE(is_iconic(window));
  EXPECT_EQ(get_active_window(), window);

  (void)show_window(window, kSwMinimize);
  (void)show_window(window, kSwShowNormal);
  EXPECT_FALSE(is_iconic(window));
  // SW_SHOW alone leaves a window minimised.
  (void)show_window(window, kSwMinimize);
  (void)show_window(window, kSwShow);
  EXPECT_TRUE(is_iconic(window));

  (void)destroy_window(window);
  // A destroyed handle answers false, although the window was minimised when it went.
  EXPECT_FALSE(is_iconic(window));
}

TEST(WindowMinimize, LastActivePopupIsTheOwnedWindowActiveLastWhileItLivesShownAndOwned) {
  RecordingClass windows("PopupTest");
  const WindowHandle owner = windows.make(0, 0, 400, 300, kWsPopup);
  const WindowHandle other = windows.make(0, 0, 400, 300, kWsPopup);
  (void)show_window(owner, kSwShow);
  EXPECT_EQ(get_last_active_popup(owner), owner);

  const WindowHandle first = windows.make(10, 10, 100, 80, kWsPopup, 0, owner);
  const WindowHandle second = windows.make(20, 20, 100, 80, kWsPopup, 0, owner);
  (void)show_window(first, kSwShow);
  (void)show_window(second, kSwShow);
  // Both popups are shown; the one activated later wins.
  EXPECT_EQ(get_last_active_popup(owner), second);
  // A window of no owner changes nothing.
  (void)show_window(other, kSwShow);
  EXPECT_EQ(get_last_active_popup(owner), second);
  (void)set_active_window(first);
  EXPECT_EQ(get_last_active_popup(owner), first);
  // A window that owns no popups answers with itself.
  EXPECT_EQ(get_last_active_popup(first), first);

  (void)show_window(first, kSwHide);
  // The owner is the answer even though `second` is still shown: only the popup active last is
  // considered, with no falling back to an earlier one.
  EXPECT_EQ(get_last_active_popup(owner), owner);
  (void)show_window(first, kSwShowNoActivate);
  // Shown without activation, `first` is the answer again, so hiding it did not erase the record.
  // Destroying it does.
  EXPECT_EQ(get_last_active_popup(owner), first);
  (void)destroy_window(first);
  EXPECT_EQ(get_last_active_popup(owner), owner);

  (void)destroy_window(owner);
  // A dead owner gives no value at all, unlike a live one without popups, which gives itself.
  EXPECT_EQ(get_last_active_popup(owner), std::nullopt);
}

}  // namespace
}  // namespace tavn
