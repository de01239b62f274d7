// SPDX-License-Identifier: Apache-2.0
// The style's WS_VISIBLE bit is the window's visibility, as on Windows: a procedure that clears it
// around a default call keeps the system from drawing its caption over the window.
#include <gtest/gtest.h>

#include <string>

#include "platform/window_system/window_dwm.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "window_test_support.h"

namespace tavn {
namespace {

// The bit is changed through set_window_long alone, and is_window_visible must follow it both
// ways.
TEST(WindowStyleVisibility, ClearingTheBitHidesTheWindowWithoutMessagesAndSettingItShowsIt) {
  testdata::RecordingClass windows("StyleVisibilityWindow");
  const WindowHandle window = windows.make(0, 0, 300, 200, kWsOverlappedWindow);
  (void)show_window(window, kSwShowNormal);
  ASSERT_TRUE(is_window_visible(window));
  const auto shown_style = get_window_long(window, WindowLong::Style);
  ASSERT_NE(shown_style & kWsVisible, 0);
  // Showing the window may already have logged WM_SHOWWINDOW, so the later check compares with
  // this count and not with zero.
  const std::size_t show_messages = windows.count(window, kWmShowWindow);

  EXPECT_EQ(set_window_long(window, WindowLong::Style, shown_style & ~static_cast<std::intptr_t>(kWsVisible)),
            shown_style)
      << "the previous style, its visibility included";
  EXPECT_FALSE(is_window_visible(window));
  EXPECT_EQ(get_window_long(window, WindowLong::Style) & kWsVisible, 0);
  // The returned previous style lacks the bit, which shows that the clearing was stored and not
  // just reported.
  EXPECT_EQ(set_window_long(window, WindowLong::Style, shown_style), shown_style & ~static_cast<std::intptr_t>(kWsVisible));
  EXPECT_TRUE(is_window_visible(window));
  EXPECT_EQ(windows.count(window, kWmShowWindow), show_messages) << "no WM_SHOWWINDOW either way";

  // A style change that keeps the bit keeps the window as it is.
  (void)show_window(window, kSwHide);
  (void)set_window_long(window, WindowLong::Style, get_window_long(window, WindowLong::Style) | kWsClipChildren);
  // The new style was built from the hidden window's own style, so it carries no visible bit, and
  // adding another flag must not bring the window back.
  EXPECT_FALSE(is_window_visible(window));
}

TEST(WindowStyleVisibility, TheDefaultProcedureDrawsNoCaptionOverAWindowWhoseBitIsClear) {
  testdata::RecordingClass windows("StyleCaptionWindow");
  const WindowHandle window = windows.make(0, 0, 300, 200, kWsOverlappedWindow);
  (void)show_window(window, kSwShowNormal);
  // Composition is a setting outside this window, so it is turned on again at the end for the
  // tests that follow.
  set_dwm_composition(false);
  const std::string title = "Title";
  const auto style = get_window_long(window, WindowLong::Style);
  struct Case {
    bool hidden;
    std::uint64_t paints;
  };
  // The count starts after the window was shown, so that caption paints from showing it are left
  // out.
  std::uint64_t before = system_caption_paints(window);
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.hidden);
    // This is the pattern the test is about: clear the bit, let the default procedure handle
    // WM_SETTEXT, put the style back. The counter is read after the style is restored, so in the
    // hidden case the restoring must draw no caption either.
    if (c.hidden) (void)set_window_long(window, WindowLong::Style, style & ~static_cast<std::intptr_t>(kWsVisible));
    (void)def_window_proc(window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
    (void)set_window_long(window, WindowLong::Style, style);
    EXPECT_EQ(system_caption_paints(window) - before, c.paints);
    // Each case is measured from the end of the one before: 0 new paints with the bit clear, then
    // 1 with it set.
    before = system_caption_paints(window);
  }
  set_dwm_composition(true);
}

}  // namespace
}  // namespace tavn
